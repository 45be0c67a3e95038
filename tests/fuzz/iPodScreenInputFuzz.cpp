// Feeds arbitrary bytes to what the iPod controller reads of the iPod's data: an artwork record (the
// input as the record, its size as given) and a track text (the input up to its first NUL). Besides
// memory faults it traps when a record is taken whose rows the input does not hold, when a taken picture
// is larger than 512 x 512 or its pixels are not its own rows (bottom first), and when a kept text is longer
// than 255 bytes, not the input's start, or cut inside a character (after the first).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "projection/iPodArtwork.h"
#include "projection/iPodTrackText.h"

namespace {

void CheckArtwork(const uint8_t* data, size_t size) {
    CiPodArtwork a;
    if (!a.Read(data, size))
        return;
    const size_t rowSize =
        data[13] | (data[14] << 8) | (data[15] << 16) | (static_cast<size_t>(data[16]) << 24);
    const size_t row = static_cast<size_t>(a.width) * a.bytesPerPixel;
    if (a.width < 1 || a.height < 1 || a.width > 512 || a.height > 512 || a.bytesPerPixel < 2 ||
        a.bytesPerPixel > 4 || row > rowSize || a.pixels.size() != row * a.height ||
        CiPodArtwork::kHeaderSize + rowSize * a.height > size)
        std::abort();
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.pixels.data() + row * (a.height - 1 - y),
                        data + CiPodArtwork::kHeaderSize + rowSize * y, row) != 0)
            std::abort();
}

void CheckText(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    char out[CiPodTrackText::kBytes];
    CiPodTrackText::Cut(text.c_str(), out);
    const size_t kept = std::strlen(out);
    const size_t whole = std::strlen(text.c_str());
    if (kept > 255 || text.compare(0, kept, out) != 0 || (whole <= 255 && kept != whole))
        std::abort();
    if (kept > 0 && kept < whole && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckArtwork(size ? data : nullptr, size);
    CheckText(data, size);
    return 0;
}
