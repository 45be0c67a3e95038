// Seeds of what the iPod controller reads of the iPod's data: artwork records (whole, padded, cut, of
// 1 and 5 bytes a pixel, wider than the cover) and track texts (long, cut inside a character).
#include <string>

#include "Seeds.h"

namespace {

Bytes Artwork(int w, int h, uint32_t rowSize, size_t cut = 0) {
    Bytes r{2,
            static_cast<uint8_t>(w),
            static_cast<uint8_t>(w >> 8),
            static_cast<uint8_t>(h),
            static_cast<uint8_t>(h >> 8),
            0,
            0,
            0,
            0,
            static_cast<uint8_t>(w - 1),
            0,
            static_cast<uint8_t>(h - 1),
            0};
    for (int i = 0; i < 4; ++i)
        r.push_back(static_cast<uint8_t>(rowSize >> (8 * i)));
    for (size_t k = 0; k < static_cast<size_t>(rowSize) * h; ++k)
        r.push_back(static_cast<uint8_t>(k * 31));
    r.resize(r.size() - cut);
    return r;
}

} // namespace

void AddiPodScreenSeeds(SeedSet& seeds) {
    seeds.Target("ipod_screen_input_fuzz");
    seeds.Add("artwork-4x4", Artwork(4, 4, 8));
    seeds.Add("artwork-padded-rows", Artwork(3, 2, 10));
    seeds.Add("artwork-cut", Artwork(4, 4, 8, 3));
    seeds.Add("artwork-1-byte", Artwork(4, 4, 4));
    seeds.Add("artwork-5-bytes", Artwork(2, 2, 10));
    seeds.Add("artwork-wide", Artwork(600, 2, 1200));
    seeds.Add("artwork-width-0", Artwork(0, 2, 8));
    seeds.Add("text-ascii", std::string_view("Morning Light"));
    seeds.Add("text-long", std::string(300, 'a'));
    seeds.Add("text-cut-in-character", std::string(254, 'a') + "\xC3\xA9" + "\xF0\x9F\x8E\xB5");
}
