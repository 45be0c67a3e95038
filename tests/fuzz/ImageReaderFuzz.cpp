// Feeds arbitrary bytes to the program's BMP and TIFF readers and to the imaging component's
// decoders. Besides memory faults it traps when a reader succeeds with a size it should have
// refused, or a decoder gives a pixel count that does not match its size.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gui/BmpReader.h"
#include "gui/TiffReader.h"
#include "ImageDecoder.h"
#include "windebug.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmora::SetDebugToStderr(false);
    return 0;
}

namespace {

void CheckRead(BOOL ok, BYTE* pixels, const SIZE& size, int bpp, int maxSide) {
    std::unique_ptr<BYTE[]> owned(pixels);
    if (!ok)
        return;
    if (!pixels || size.cx <= 0 || size.cy <= 0 || size.cx > maxSide || size.cy > maxSide || bpp < 2 ||
        bpp > 4)
        __builtin_trap();
    // Touch the last byte: the buffer must hold every row.
    volatile BYTE last = pixels[static_cast<size_t>(size.cx) * size.cy * bpp - 1];
    (void)last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BYTE* pixels = nullptr;
    SIZE dims = {};
    int bpp = 0, code = 0;
    // Read first: the order in which a call's arguments are taken is the compiler's.
    BOOL ok = CBmpReader::Read(data, size, "fuzz", &pixels, &dims, &bpp, &code);
    CheckRead(ok, pixels, dims, bpp, CBmpReader::kMaxSide);
    ok = CTiffReader::Read(data, size, "fuzz", &pixels, &dims, &bpp);
    CheckRead(ok, pixels, dims, bpp, CTiffReader::kMaxSide);
    velmora::DecodedPicture picture;
    std::string error;
    if (velmora::ImageDecoder::Decode(data, size, true, &picture, &error) &&
        picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4)
        __builtin_trap();
    return 0;
}
