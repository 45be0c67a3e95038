// One file (or folder, or link) of the test-media corpus and what playing it should give. Texts are
// UTF-8; an empty text is a field the file does not have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediacorpus {

struct CorpusEntry {
    std::string path; // relative to the corpus folder, '/' between folders
    std::string kind; // "audio", "video", "other" (named as media, holds none), "link" (to a folder)
    // What the media engine does with it: "plays" (media info ready, the player opens and plays it to
    // its end), "refused" (media info or the player's open fails, or the player reports an error) or
    // "skipped" (not written here: an encoder is missing; note says which).
    std::string engine;
    // What the shell's play procedure does: "plays" or "refused" (a refused file is marked invalid
    // and skipped); "-" for what is not a media file.
    std::string shell;
    std::vector<int> tones;        // Hz of each audio track, in order; a file's tone is its own
    std::vector<uint32_t> colours; // 0xRRGGBB of the video, one a second
    int width = 0, height = 0;     // of the video
    int ms = 0;                    // the duration written
    // The engine's tag stream (kind 3): its "title", "artist", "album".
    std::string title, artist, album;
    std::string image; // the tag's picture: "none", "png" (a picture) or "undecodable" (bytes, no picture)
    // The ID3v1 trailer: "none", or the code page its texts are written in ("ascii", "gb2312",
    // "cp1251"), and those texts as they read in it.
    std::string trailer = "none";
    std::string trailerTitle, trailerArtist, trailerAlbum;
    std::vector<std::string> needs; // the GStreamer elements that made it
    std::string note;               // what the case is; why it was skipped

    bool Plays() const { return engine == "plays"; }
};

} // namespace mediacorpus
