// Feeds arbitrary bytes to the ID3v1 trailer's decoding as the last 128 bytes of a file, with both code
// pages. Besides memory faults it traps when a block without "TAG" is taken, when a field's text runs
// past 30 characters or is left unterminated, or when a taken block loses its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "media/Id3v1Trailer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* block = size >= CId3v1Trailer::kSize ? data + size - CId3v1Trailer::kSize : data;
    size_t blockSize = size >= CId3v1Trailer::kSize ? CId3v1Trailer::kSize : size;
    CId3v1Trailer trailer;
    BOOL bTaken = trailer.Parse(block, blockSize);
    if (bTaken != (blockSize == CId3v1Trailer::kSize && std::memcmp(block, "TAG", 3) == 0))
        std::abort();
    if (bTaken && std::memcmp(trailer.Body(), block + 3, CId3v1Trailer::kBodySize) != 0)
        std::abort();
    for (int bCyrillic = 0; bCyrillic < 2; ++bCyrillic) {
        for (unsigned count : {1u, 8u, 31u, 64u}) {
            for (auto field : {&CId3v1Trailer::Title, &CId3v1Trailer::Artist, &CId3v1Trailer::Album}) {
                WCHAR out[64];
                std::memset(out, 0x55, sizeof out);
                int n = (trailer.*field)(out, count, bCyrillic);
                if (n < 0 || n > 30 || static_cast<unsigned>(n) >= count || out[n] != 0)
                    std::abort();
            }
        }
    }
    return 0;
}
