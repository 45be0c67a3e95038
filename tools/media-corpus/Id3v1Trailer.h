// The 128-byte ID3v1 trailer at a file's end: "TAG", then title, artist and album of 30 bytes each
// (in whatever 8-bit code page the bytes were written), year, comment and genre.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediacorpus {

class Id3v1Trailer {
public:
    static constexpr size_t kSize = 128;

    // Each text cut at 30 bytes, the rest zeros; genre 255 (none).
    static std::vector<uint8_t> Bytes(const std::string& title, const std::string& artist,
                                      const std::string& album);
};

} // namespace mediacorpus
