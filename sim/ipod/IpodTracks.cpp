/*
 * Supplies a fixed playing list and computes each track's picture from its artwork seed, so the
 * same seed and side give the same pixels every time.
 */
#include "sim/ipod/IpodTracks.h"

namespace velmora::sim {

std::vector<IpodPlayTrack> IpodTracks::BuiltIn() {
    return {
        {"Morning Road", "The Velmora Band", "Long Drives", 183000, 44100, 1, "First line\nSecond line"},
        {"夜の高速", "星野", "東京", 241000, 48000, 2, ""},
        {"Rain on the Roof 🌧", "Low Tide", "Weather", 95000, 32000, 3, ""},
        {"Silent Track", "Nobody", "Nothing", 30000, 44100, 0, ""},
        {"Long Way Home", "The Velmora Band", "Long Drives", 305000, 48000, 4,
         std::string(600, 'l') + " the end"},
    };
}

std::vector<uint8_t> IpodTracks::Artwork(const IpodPlayTrack& track, uint16_t side) {
    std::vector<uint8_t> pixels;
    // Seed 0 means no picture. A side of 1 would divide by zero below, so it gives no pixels
    // either.
    if (track.artwork == 0 || side < 2)
        return pixels;
    pixels.reserve(static_cast<size_t>(side) * side * 2);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            // Red rises from left to right, shifted by the seed and wrapped at 32: with seed 1 and
            // side 64, x = 0 gives 7 and x = 63 gives 38 & 31 = 6.
            const uint32_t r = (x * 31 / (side - 1u) + track.artwork * 7) & 31;
            const uint32_t g = (y * 63 / (side - 1u)) & 63;
            const uint32_t b = ((x ^ y) >> 2 ^ track.artwork * 5) & 31;
            const uint16_t p = static_cast<uint16_t>(r << 11 | g << 5 | b);
            pixels.push_back(static_cast<uint8_t>(p));
            pixels.push_back(static_cast<uint8_t>(p >> 8));
        }
    return pixels;
}

} // namespace velmora::sim
