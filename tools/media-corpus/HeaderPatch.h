// Changes to a good file's headers: damage done on purpose (container atoms that lie about their size,
// codes that nothing knows), and the times of writing the muxers put in set to a fixed one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediacorpus {

class HeaderPatch {
public:
    // The first top-level MP4 atom of that type gets the 32-bit size given; false when there is none.
    static bool SetAtomSize(std::vector<uint8_t>* bytes, const char type[4], uint32_t size);
    // The first occurrence of from (after skipping skip occurrences) becomes to, of the same length.
    static bool Replace(std::vector<uint8_t>* bytes, const std::string& from, const std::string& to,
                        int skip = 0);
    // The creation and modification times of an MP4's movie, track and media headers, and the
    // creation date of an ASF's file properties, set to zero.
    static void ClearMp4Times(std::vector<uint8_t>* bytes);
    static void ClearAsfTimes(std::vector<uint8_t>* bytes);
};

} // namespace mediacorpus
