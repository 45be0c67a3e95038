// The simulated iPod's playing list: title, artist, album, length, sample rate and a seed of its
// artwork. Built in for now, in one place, so the library file can fill it later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct IpodPlayTrack {
    std::string title, artist, album;
    uint32_t lengthMs = 0;
    uint32_t rate = 44100;
    uint32_t artwork = 0; // 0: none
    std::string lyrics;
};

class IpodTracks {
public:
    static std::vector<IpodPlayTrack> BuiltIn();
    // The picture the iPod sends for a track: side x side pixels (64 unless set), RGB 5-6-5 little-endian.
    static constexpr uint16_t kArtworkSide = 64;
    static constexpr uint16_t kMaxArtworkSide = 1024;
    static std::vector<uint8_t> Artwork(const IpodPlayTrack& track, uint16_t side = kArtworkSide);
};

} // namespace velmora::sim
