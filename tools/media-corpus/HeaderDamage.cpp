/*
 * Overwrites bytes in place in a file held in memory, so its length and all other offsets stay the
 * same; when nothing matches, the bytes are left untouched.
 */
#include "HeaderDamage.h"

#include <algorithm>
#include <cstring>

namespace mediacorpus {

bool HeaderDamage::SetAtomSize(std::vector<uint8_t>* bytes, const char type[4], uint32_t size) {
    size_t at = 0;
    while (at + 8 <= bytes->size()) {
        const uint8_t* p = bytes->data() + at;
        uint32_t own = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
        // The type is compared as four raw bytes and needs no terminator.
        if (std::memcmp(p + 4, type, 4) == 0) {
            for (int i = 0; i < 4; ++i)
                (*bytes)[at + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (24 - 8 * i));
            return true;
        }
        if (own < 8)
            return false; // a size to the end or a 64-bit one: the atoms looked for come before
        // The size counts the 8-byte header, so an atom of 24 bytes at 0 puts the next at 24.
        at += own;
    }
    return false;
}

bool HeaderDamage::Replace(std::vector<uint8_t>* bytes, const std::string& from, const std::string& to,
                           int skip) {
    if (from.size() != to.size() || from.empty())
        return false;
    auto at = bytes->begin();
    // The search resumes one byte after a match, so overlaps count: "aa" in "aaa" with skip 1
    // matches at 1.
    for (int n = 0; n <= skip; ++n, ++at) {
        at = std::search(at, bytes->end(), from.begin(), from.end());
        if (at == bytes->end())
            return false;
        if (n == skip) {
            std::copy(to.begin(), to.end(), at);
            return true;
        }
    }
    return false;
}

} // namespace mediacorpus
