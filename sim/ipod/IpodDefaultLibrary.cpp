// The library the simulated iPod holds until one is loaded (tools/ipod-library writes it to a file):
// names in several scripts (CJK, accents, emoji, one over 255 bytes), every database category, a video
// hierarchy of genres, artists and albums, a picture per album and the three rates in turn.
#include "sim/ipod/IpodLibrary.h"

namespace velmora::sim {

namespace {

struct Album {
    const char* artist;
    const char* album;
    const char* genre;
    const char* composer;
    int tracks;
};

// Fictional artists and albums; 27 music tracks, so the track list takes three pages.
constexpr Album kAlbums[] = {
    {"Orkestra Velmora", "Night Roads", "Classical", "Ilse Marwen", 5},
    {"星野 光", "夜明けの歌", "J-Pop", "星野 光", 4},
    {"Les Étoiles Fictives", "Café Électrique", "Chanson", "Amélie Brunard", 4},
    {"🎸 Loud Neighbours 🔊", "Basement Tapes 🎶", "Rock", "The Neighbours", 4},
    {"Kaito & The Lanterns", "Paper Boats", "Rock", "Kaito Mori", 3},
    {"Орбита", "Северный ветер", "Electronic", "Лев Орлов", 4},
    {"Mira Solberg", "Quiet Harbour", "Jazz", "Ilse Marwen", 3},
};

constexpr uint32_t kRates[] = {32000, 44100, 48000};

std::string LongTitle() {
    std::string title = "An Exceedingly Long Title — ";
    while (title.size() <= 300)
        title += "音楽と道 · music on the road · ";
    return title;
}

} // namespace

IpodLibrary IpodLibrary::Default() {
    IpodLibrary library;
    uint32_t picture = 0;
    auto add = [&](IpodTrack t) {
        t.rate = kRates[library.tracks.size() % 3];
        t.lengthMs = 95000 + static_cast<uint32_t>(library.tracks.size()) * 7300;
        library.tracks.push_back(std::move(t));
    };
    for (const Album& a : kAlbums) {
        ++picture;
        for (int i = 1; i <= a.tracks; ++i) {
            IpodTrack t;
            t.title = std::string(a.album) + " " + std::to_string(i);
            t.artist = a.artist;
            t.album = a.album;
            t.genre = a.genre;
            t.composer = a.composer;
            t.artwork = picture;
            add(std::move(t));
        }
    }
    library.tracks[7].title = LongTitle();
    library.tracks[3].artwork = 0; // one track without a picture
    const IpodTrack books[] = {
        {"audiobook", "The Lighthouse Keeper, Part 1", "Read by Ada Quill", "The Lighthouse Keeper",
         "Audiobook", "Ada Quill", 0, 0, 0},
        {"audiobook", "The Lighthouse Keeper, Part 2", "Read by Ada Quill", "The Lighthouse Keeper",
         "Audiobook", "Ada Quill", 0, 0, 0},
        {"podcast", "Road Notes #1", "Road Notes", "Road Notes", "Podcast", "", 0, 0, 0},
        {"podcast", "Road Notes #2", "Road Notes", "Road Notes", "Podcast", "", 0, 0, 0},
        {"podcast", "週末ラジオ 第1回", "週末ラジオ", "週末ラジオ", "Podcast", "", 0, 0, 0},
        {"video", "Harbour Lights (Film)", "Northlight Pictures", "Harbour Lights", "Movies", "", 0, 0, 0},
        {"video", "Tunnel Run", "Northlight Pictures", "Short Films", "Movies", "", 0, 0, 0},
        {"video", "Kitchen Chaos S1E1", "Studio Paprika", "Kitchen Chaos, Season 1", "TV Shows", "", 0, 0, 0},
        {"video", "Kitchen Chaos S1E2", "Studio Paprika", "Kitchen Chaos, Season 1", "TV Shows", "", 0, 0, 0},
        {"video", "Basement Tapes 🎶 (Live)", "🎸 Loud Neighbours 🔊", "Live Videos", "Music Videos", "", 0, 0,
         0},
    };
    for (const IpodTrack& b : books) {
        IpodTrack t = b;
        t.artwork = ++picture;
        add(std::move(t));
    }
    library.playlists.push_back({"Road Trip 🚗", {0, 5, 9, 13, 17, 21, 25}});
    library.playlists.push_back({"お気に入り", {1, 2, 3}});
    library.playlists.push_back({"Everything Slow", {4, 8, 24, 26}});
    return library;
}

} // namespace velmora::sim
