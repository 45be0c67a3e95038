// Reads arbitrary bytes as the logo's bitmap and converts what it takes. Besides memory faults it traps
// when a taken image's rows do not lie inside the file, when no conversion or more than one takes it, or
// when the raw picture is not width × height × 4 bytes with the first stored row's first pixel where
// its row order puts it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "factory/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDibImage image;
    const BOOL taken = image.Read({data, size});
    if (taken != (image.GetRefusal() == DibRefusal::None))
        __builtin_trap();
    const int conversions = image.Convert24BottomUp() + image.Convert24TopDown() + image.Convert32BottomUp();
    if (!taken) {
        if (conversions || image.GetNewPixelBytes())
            __builtin_trap();
        return 0;
    }
    DWORD offset;
    std::memcpy(&offset, data + 10, sizeof offset);
    if (offset + static_cast<uint64_t>(image.GetPixelBytes()) > size)
        __builtin_trap();
    const bool topDown32 = image.GetBitCount() == 32 && image.GetHeight() < 0;
    if (conversions != (topDown32 ? 0 : 1))
        __builtin_trap();
    if (topDown32)
        return 0;
    const uint64_t width = static_cast<uint64_t>(image.GetWidth());
    const uint64_t rows = static_cast<uint64_t>(std::llabs(image.GetHeight()));
    if (image.GetNewPixelBytes() != width * rows * 4)
        __builtin_trap();
    // The first stored row is the last raw row of a bottom-up image, the first of a top-down one.
    const uint8_t* raw = image.GetNewPixels() + (image.GetHeight() > 0 ? (rows - 1) * width * 4 : 0);
    if (std::memcmp(raw, data + offset, 3) != 0)
        __builtin_trap();
    return 0;
}
