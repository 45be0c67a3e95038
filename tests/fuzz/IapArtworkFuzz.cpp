// Artwork packets as the iPod sends them, to the picture's assembly: each a kind byte (0 the first
// packet with the header, else a later one), a 16-bit length and the bytes. Besides memory faults it
// traps when a picture grows past its row size x height or past the bound.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "projection/iap/CIapArtwork.h"
#include "projection/iap/IapRef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    IapRef<CIapArtwork> artwork(new CIapArtwork);
    while (in.Left()) {
        const bool first = in.Byte() == 0;
        const auto bytes = in.Bytes(in.Word());
        if (first)
            artwork->Begin(bytes.data(), bytes.size());
        else
            artwork->Append(bytes.data(), bytes.size());
        if (artwork->RecordSize() > CIapArtwork::kHeaderSize + CIapArtwork::kMaxBytes)
            __builtin_trap();
    }
    if (artwork->Complete()) {
        const BYTE* r = artwork->Record();
        const uint64_t height = r[3] | r[4] << 8;
        const uint64_t rowSize = static_cast<uint64_t>(r[13]) | static_cast<uint64_t>(r[14]) << 8 |
                                 static_cast<uint64_t>(r[15]) << 16 | static_cast<uint64_t>(r[16]) << 24;
        if (artwork->RecordSize() != CIapArtwork::kHeaderSize + rowSize * height)
            __builtin_trap();
    }
    return 0;
}
