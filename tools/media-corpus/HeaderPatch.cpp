#include "HeaderPatch.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace mediacorpus {

bool HeaderPatch::SetAtomSize(std::vector<uint8_t>* bytes, const char type[4], uint32_t size) {
    size_t at = 0;
    while (at + 8 <= bytes->size()) {
        const uint8_t* p = bytes->data() + at;
        uint32_t own = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
        if (std::memcmp(p + 4, type, 4) == 0) {
            for (int i = 0; i < 4; ++i)
                (*bytes)[at + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (24 - 8 * i));
            return true;
        }
        if (own < 8)
            return false; // a size to the end or a 64-bit one: the atoms looked for come before
        at += own;
    }
    return false;
}

bool HeaderPatch::Replace(std::vector<uint8_t>* bytes, const std::string& from, const std::string& to,
                          int skip) {
    if (from.size() != to.size() || from.empty())
        return false;
    auto at = bytes->begin();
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

void HeaderPatch::ClearMp4Times(std::vector<uint8_t>* bytes) {
    for (const std::string type : {"mvhd", "tkhd", "mdhd"}) {
        for (auto at = bytes->begin();
             (at = std::search(at, bytes->end(), type.begin(), type.end())) != bytes->end(); ++at) {
            // After the type: version, three bytes of flags, then both times (64-bit in version 1).
            size_t times = static_cast<size_t>(at - bytes->begin()) + 8;
            size_t length = (times >= 4 && (*bytes)[times - 4] == 1) ? 16 : 8;
            if (times + length <= bytes->size())
                std::fill_n(bytes->begin() + static_cast<long>(times), length, 0);
        }
    }
}

void HeaderPatch::ClearAsfTimes(std::vector<uint8_t>* bytes) {
    // The file properties object's id; its creation date follows the object's size, its file id and
    // the file's size.
    static const uint8_t id[] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    auto at = std::search(bytes->begin(), bytes->end(), std::begin(id), std::end(id));
    size_t date = static_cast<size_t>(at - bytes->begin()) + 16 + 8 + 16 + 8;
    if (at != bytes->end() && date + 8 <= bytes->size())
        std::fill_n(bytes->begin() + static_cast<long>(date), 8, 0);
}

} // namespace mediacorpus
