// Damage done to a good file's headers on purpose: container atoms that lie about their size and
// codes that nothing knows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediacorpus {

class HeaderDamage {
public:
    // The first top-level MP4 atom of that type gets the 32-bit size given; false when there is none.
    static bool SetAtomSize(std::vector<uint8_t>* bytes, const char type[4], uint32_t size);
    // The first occurrence of from (after skipping skip occurrences) becomes to, of the same length.
    static bool Replace(std::vector<uint8_t>* bytes, const std::string& from, const std::string& to,
                        int skip = 0);
};

} // namespace mediacorpus
