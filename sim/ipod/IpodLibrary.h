// The simulated iPod's library: tracks (music, audiobooks, podcast episodes, videos) with what the
// player reports of them, and playlists of track numbers. Kept in a text file, one record a line, fields
// apart by tabs (see the README): read by `ipod library FILE`, written by tools/ipod-library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct IpodTrack {
    std::string kind = "music"; // music, audiobook, podcast or video
    std::string title, artist, album, genre, composer;
    uint32_t lengthMs = 0;
    uint32_t rate = 44100;
    uint32_t artwork = 0; // the picture's number, 0 none
};

struct IpodPlaylist {
    std::string name;
    std::vector<size_t> tracks; // indexes into the track list
};

class IpodLibrary {
public:
    static constexpr const char* kHeader = "velmora-ipod-library 1";

    std::vector<IpodTrack> tracks;
    std::vector<IpodPlaylist> playlists;

    // False with the line and the reason for a file that is not a library.
    static bool Parse(const std::string& text, IpodLibrary* out, std::string* error);
    static bool Load(const std::string& path, IpodLibrary* out, std::string* error);
    std::string Format() const;
    // What the iPod holds until a file is loaded, and what the generator writes.
    static IpodLibrary Default();
};

} // namespace velmora::sim
