// A deterministic corpus of vCards for the phones: a phonebook with folding, quoted-printable, UTF-8
// (CJK, emoji) and GBK names, photos, many telephone types, cards lacking a name or a number and
// over-long fields; and the three dated call-history lists.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::sim {

class VCardCorpus {
public:
    explicit VCardCorpus(uint32_t seed = 1) : m_state(seed) {}

    std::string Phonebook(int cards);
    // list 1 missed, 2 received, 3 dialled.
    std::string CallHistory(int list, int entries);

    // The display number of card i, as the phonebook writes it ("+49 151 0000i").
    static std::string Number(int i);

private:
    uint32_t Next();
    std::string Card(int i);
    std::string Photo();
    static std::string Fold(const std::string& line);
    static std::string QuotedPrintable(const std::string& bytes);

    uint32_t m_state;
};

} // namespace velmora::sim
