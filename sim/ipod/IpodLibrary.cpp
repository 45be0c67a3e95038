/*
 * Reads and writes the iPod's library as tab-separated text, one record a line. Load brings in the
 * file and hands it to Parse, which splits lines into fields and has a fault function fill in each
 * track or playlist; an empty fault means the record is good. Order matters in the text: the
 * header comes before the records, and tracks before the playlists that number them. Format writes
 * in that order.
 */
#include "sim/ipod/IpodLibrary.h"

#include <fstream>
#include <sstream>

namespace velmora::sim {

namespace {

// Empty fields are kept, so two tabs in a row or one at the end give an empty string, and the
// result has at least one field. That lets Parse look at the first one unasked.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        const size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos)
            return fields;
        at = tab + 1;
    }
}

bool Number(const std::string& text, uint32_t* value) {
    // Ten digits at most keeps stoull from overflowing and throwing. 4294967296 also has ten
    // digits, so the limit below is still needed.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long v = std::stoull(text);
    if (v > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

bool KnownKind(const std::string& kind) {
    return kind == "music" || kind == "audiobook" || kind == "podcast" || kind == "video";
}

// Returns the reason as text, or nothing when the record is good. The track may be partly filled
// on a fault, which does no harm because Parse then drops the whole library.
std::string TrackFault(const std::vector<std::string>& f, IpodTrack* t) {
    if (f.size() != 10)
        return "a track has 10 fields";
    if (!KnownKind(f[1]))
        return "unknown kind " + f[1];
    t->kind = f[1];
    t->title = f[2];
    t->artist = f[3];
    t->album = f[4];
    t->genre = f[5];
    t->composer = f[6];
    if (!Number(f[7], &t->lengthMs))
        return "bad length " + f[7];
    if (!Number(f[8], &t->rate) || t->rate < 8000 || t->rate > 192000)
        return "bad rate " + f[8];
    if (!Number(f[9], &t->artwork))
        return "bad artwork " + f[9];
    return {};
}

std::string PlaylistFault(const std::vector<std::string>& f, size_t tracks, IpodPlaylist* p) {
    if (f.size() != 3)
        return "a playlist has 3 fields";
    p->name = f[1];
    std::istringstream in(f[2]);
    // An empty list gives no items and so an empty playlist, while an empty item between two
    // commas is refused as a number.
    for (std::string item; std::getline(in, item, ',');) {
        uint32_t n = 0;
        // The limit is the count of tracks read so far: after three tracks, 2 is accepted and 3 is
        // refused.
        if (!Number(item, &n) || n >= tracks)
            return "no track " + item;
        p->tracks.push_back(n);
    }
    return {};
}

// A field holds no tab or line break.
std::string Field(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace

bool IpodLibrary::Parse(const std::string& text, IpodLibrary* out, std::string* error) {
    // Records gather in a local that is moved out at the end, so the caller's library is untouched
    // on failure.
    IpodLibrary library;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // file.
        ++number;
        // Files with CRLF line ends would otherwise carry the return into the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::string fault;
        if (!header) {
            // Comments and blank lines may stand before the header, as they were skipped above.
            header = line == kHeader;
            if (!header)
                fault = std::string("the first line is \"") + kHeader + "\"";
        } else {
            const auto f = Fields(line);
            if (f[0] == "track") {
                library.tracks.emplace_back();
                fault = TrackFault(f, &library.tracks.back());
            } else if (f[0] == "playlist") {
                library.playlists.emplace_back();
                fault = PlaylistFault(f, library.tracks.size(), &library.playlists.back());
            } else {
                fault = "unknown record " + f[0];
            }
        }
        if (!fault.empty()) {
            *error = "line " + std::to_string(number) + ": " + fault;
            return false;
        }
    }
    // Reached when the text held nothing but blank lines and comments, or nothing at all.
    if (!header) {
        *error = "empty library file";
        return false;
    }
    *out = std::move(library);
    return true;
}

bool IpodLibrary::Load(const std::string& path, IpodLibrary* out, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), out, error);
}

// Text fields go through Field, so a tab in a title becomes a space and the line still splits into
// ten fields when read again.
std::string IpodLibrary::Format() const {
    std::string text = std::string(kHeader) + "\n";
    text += "# track\tkind\ttitle\tartist\talbum\tgenre\tcomposer\tlength-ms\trate\tartwork\n";
    for (const auto& t : tracks)
        text += "track\t" + t.kind + "\t" + Field(t.title) + "\t" + Field(t.artist) + "\t" + Field(t.album) +
                "\t" + Field(t.genre) + "\t" + Field(t.composer) + "\t" + std::to_string(t.lengthMs) + "\t" +
                std::to_string(t.rate) + "\t" + std::to_string(t.artwork) + "\n";
    text += "# playlist\tname\ttrack numbers, from 0\n";
    for (const auto& p : playlists) {
        text += "playlist\t" + Field(p.name) + "\t";
        for (size_t i = 0; i < p.tracks.size(); ++i)
            text += (i ? "," : "") + std::to_string(p.tracks[i]);
        text += "\n";
    }
    return text;
}

} // namespace velmora::sim
