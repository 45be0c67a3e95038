// The vCards (2.1 and 3.0) of a PBAP listing, fed in pieces of any size. Lines are unfolded (a line
// starting with a space or tab continues the one before; a quoted-printable line ending in '='
// continues on the next, unless that one begins a property of its own), and a line is kept only up to
// kMaxLine bytes, so a photo of any size passes through in bounded memory. A card cut short by a new BEGIN or
// by the end of the input is broken: it is reported and skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "sim/bt/VCardBuilder.h"

namespace velmora::sim {

class VCardDecoder {
public:
    static constexpr size_t kMaxLine = 8192;

    using CardSink = std::function<void(const VCardEntry&)>;
    using BrokenSink = std::function<void(const std::string& reason)>;

    VCardDecoder(CardSink cards, BrokenSink broken)
        : m_cards(std::move(cards)), m_broken(std::move(broken)) {}

    void Feed(const uint8_t* data, size_t size);
    void Feed(const std::string& text) { Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
    // The end of the listing: what is still open is handled (and a card without END is broken).
    void Finish();

    // Bytes held between calls; never more than two lines of kMaxLine.
    size_t Held() const { return m_physical.size() + m_logical.size(); }

    // The lines cut at kMaxLine so far (photos, mostly) and the names of their properties.
    struct Cut {
        size_t lines = 0;
        std::set<std::string> names; // the first few
    };
    const Cut& CutLines() const { return m_cut; }

private:
    void OnPhysicalLine();
    void OnLogicalLine(const std::string& line);
    // The logical line is complete: counts it when it was cut, then handles it.
    void EndLogicalLine();
    void Append(std::string* to, std::string_view text);
    static bool IsQuotedPrintableLine(const std::string& line);

    CardSink m_cards;
    BrokenSink m_broken;
    VCardBuilder m_builder;
    std::string m_physical;
    std::string m_logical;
    bool m_physicalCut = false, m_logicalCut = false;
    Cut m_cut;
    bool m_haveLogical = false;
    bool m_inCard = false;
};

} // namespace velmora::sim
