// Turns the lines of one card into the properties the adapter reads: the N parts, TEL numbers by type
// and X-IRMC-CALL-DATETIME; every other property is skipped.
#pragma once

#include <string>

#include "sim/bt/VCardEntry.h"
#include "sim/bt/VCardLine.h"

namespace velmora::sim {

class VCardBuilder {
public:
    static constexpr size_t kMaxText = 1024;     // bytes of one kept text
    static constexpr size_t kMaxProperties = 64; // kept properties of one card

    void Add(const VCardLine& line);
    const VCardEntry& Entry() const { return m_entry; }
    void Clear() { m_entry = VCardEntry{}; }

    static uint32_t TelephoneId(const VCardLine& line);
    // "20231224T183005" (a trailing "Z" allowed); false for anything else.
    static bool ParseCallTime(const std::string& text, VCardEntry::CallTime* time);

private:
    void Keep(uint32_t id, std::string text);

    VCardEntry m_entry;
};

} // namespace velmora::sim
