/*
 * Answers the extended interface's frames from a library held in memory. Handle sorts a frame by
 * lingo: general commands switch the mode or record a launch, and database commands go to
 * OnExtended, which refuses them outside extended mode. The selections are a path of category and
 * value pairs; Filtered runs the library through them, and Records turns the result into the names
 * that are counted, retrieved and selected by index. Counting, retrieving and selecting must share
 * that one list, or an index the peer was given would point at another record.
 */
#include "sim/ipod/IpodDatabase.h"

#include <algorithm>
#include <optional>

namespace velmora::sim {

namespace {

// The same value has two uses: as an index it undoes a category's selection in Select, and as a
// count it asks Retrieve for the rest of the list.
constexpr uint32_t kLevelUp = 0xFFFFFFFF;
constexpr uint8_t kOk = 0, kFailed = 2, kBadParameter = 4;

// Needs four bytes from at onward; there is no check here, so callers test the parameter size
// first.
uint32_t Be32(const std::vector<uint8_t>& p, size_t at) {
    return static_cast<uint32_t>(p[at]) << 24 | static_cast<uint32_t>(p[at + 1]) << 16 |
           static_cast<uint32_t>(p[at + 2]) << 8 | p[at + 3];
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// Gives the text a category groups by. The podcast category falls to the album, the same field
// that Passes compares for a selected podcast.
const std::string& FieldOf(const IpodTrack& t, uint8_t category) {
    switch (category) {
    case IpodDatabase::kArtist:
        return t.artist;
    case IpodDatabase::kGenre:
        return t.genre;
    case IpodDatabase::kComposer:
        return t.composer;
    default:
        return t.album; // albums, and the podcasts' shows
    }
}

const char* CategoryName(uint8_t category) {
    static const char* const kNames[] = {"?",     "playlist", "artist",    "album",  "genre",
                                         "track", "composer", "audiobook", "podcast"};
    return category < 9 ? kNames[category] : "?";
}

} // namespace

// Selections hold playlist and track numbers of the old library, which could lie outside the new
// one, so they are dropped with it. Mode and hierarchy stay.
void IpodDatabase::SetLibrary(IpodLibrary library) {
    m_library = std::move(library);
    m_selection.clear();
}

// The library and the settings survive, so a new connection meets the same content and the same
// configured answers.
void IpodDatabase::Reset() {
    m_extended = false;
    m_hierarchy = 1;
    m_selection.clear();
    m_launched.clear();
}

// A true result means the frame was taken, also when the answer was a refusal; false leaves it to
// the caller.
bool IpodDatabase::Handle(const IpodWireFrame& f, const Reply& reply) {
    if (f.lingo == 0)
        return OnGeneral(f, reply);
    if (f.lingo != 4)
        return false;
    switch (f.command) {
    case 0x0016:
    case 0x0017:
    case 0x0018:
    case 0x001A:
    case 0x003B:
        OnExtended(f, reply);
        return true;
    default:
        return false;
    }
}

bool IpodDatabase::OnGeneral(const IpodWireFrame& f, const Reply& reply) {
    const auto& p = f.params;
    auto ack = [&](uint8_t status) { reply(0, 0x02, {status, static_cast<uint8_t>(f.command)}); };
    switch (f.command) {
    case 0x03: // RequestExtendedInterfaceMode
        reply(0, 0x04, {static_cast<uint8_t>(m_extended ? 1 : 0)});
        return true;
    case 0x05:
        m_extended = true;
        ack(kOk);
        return true;
    case 0x06:
        m_extended = false;
        ack(kOk);
        return true;
    case 0x37:
        if (p.size() != 1) {
            ack(kBadParameter);
        } else {
            // The configured status is sent whatever mode was asked for, and the mode changes only
            // if that status is 0. A parameter of 1 then enters extended mode and another value
            // leaves it.
            ack(m_settings.uiModeStatus);
            if (m_settings.uiModeStatus == 0)
                m_extended = p[0] == 1;
        }
        return true;
    case 0x4F: // the events this iPod can notify: every one
        reply(0, 0x51, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
        return true;
    case 0x49:
    case 0x2B:
        // Only the parameter size is checked, 8 bytes for 0x49 and 3 for 0x2B; the contents are
        // not kept.
        ack(p.size() == (f.command == 0x49 ? 8u : 3u) ? kOk : kBadParameter);
        return true;
    case 0x64:
        // The option is the second byte and the name runs from the fourth byte up to the closing
        // zero. Four bytes is the least that holds both, with an empty name.
        if (p.size() < 4 || p.back() != 0 || (p[1] != 1 && p[1] != 2)) {
            ack(kBadParameter);
        } else {
            // The launch is recorded before the answer, so State shows it even when launchStatus
            // reports a failure.
            m_launched = std::string(p.begin() + 3, p.end() - 1) + " option " + std::to_string(p[1]);
            ack(m_settings.launchStatus);
        }
        return true;
    case 0x65:
        m_launched = "now playing";
        ack(kOk);
        return true;
    default:
        return false;
    }
}

void IpodDatabase::OnExtended(const IpodWireFrame& f, const Reply& reply) {
    const auto& p = f.params;
    auto ack = [&](uint8_t status) {
        reply(4, 0x0001, {status, static_cast<uint8_t>(f.command >> 8), static_cast<uint8_t>(f.command)});
    };
    // This check comes before the switch, so a refused command leaves the selections and the
    // hierarchy as they were.
    if (!m_extended)
        return ack(kFailed);
    switch (f.command) {
    case 0x0016:
        m_selection.clear();
        m_hierarchy = 1;
        return ack(p.empty() ? kOk : kBadParameter);
    case 0x003B:
        if (p.size() != 1 || (p[0] != 1 && p[0] != 2))
            return ack(kBadParameter);
        // Selections made in one hierarchy are dropped when it is chosen anew, even if the number
        // is the same as before.
        m_hierarchy = p[0];
        m_selection.clear();
        return ack(kOk);
    case 0x0017:
        if (p.size() != 5 || p[0] < kPlaylist || p[0] > kPodcast)
            return ack(kBadParameter);
        // The five bytes are the category and a big-endian index, which is what makes the read at
        // offset 1 fit.
        return Select(p[0], Be32(p, 1), f, reply);
    case 0x0018: {
        if (p.size() != 1 || p[0] < kPlaylist || p[0] > kPodcast)
            return ack(kBadParameter);
        std::vector<uint8_t> count;
        PutBe32(count, static_cast<uint32_t>(Records(p[0]).size()));
        return reply(4, 0x0019, count);
    }
    case 0x001A:
        return Retrieve(p, f, reply);
    default:
        return;
    }
}

void IpodDatabase::Select(uint8_t category, uint32_t index, const IpodWireFrame& f, const Reply& reply) {
    auto ack = [&](uint8_t status) { reply(4, 0x0001, {status, 0x00, static_cast<uint8_t>(f.command)}); };
    // A category selected again, or left with the up index, takes what was selected after it along.
    const auto before = m_selection;
    // Cuts the path at the category. With genre, artist and album selected, choosing an artist
    // again drops artist and album and keeps genre; a category not yet selected cuts nothing. A
    // category therefore occurs at most once in the path.
    m_selection.erase(std::find_if(m_selection.begin(), m_selection.end(),
                                   [&](const auto& s) { return s.first == category; }),
                      m_selection.end());
    // The cut above was the whole work, so going up succeeds even if the category was not
    // selected.
    if (index == kLevelUp)
        return ack(kOk);
    // The index is looked up after the cut, against the list as it stands without the old choice,
    // and stays empty when it is out of range.
    std::optional<std::string> value;
    if (category == kPlaylist) {
        if (m_hierarchy == 1 && index < m_library.playlists.size())
            value = std::to_string(index);
    } else if (category == kTrack || category == kAudiobook) {
        const auto tracks = Filtered(category);
        // What is kept is the track's number in the library, not its place in the filtered list,
        // because that place shifts as selections change.
        if (index < tracks.size())
            value = std::to_string(tracks[index]);
    } else {
        const auto names = Records(category);
        if (index < names.size())
            value = names[index];
    }
    // A refused index must leave the path as it was, so the cut is undone.
    if (!value) {
        m_selection = before;
        return ack(kBadParameter);
    }
    m_selection.push_back({category, *value});
    ack(kOk);
}

void IpodDatabase::Retrieve(const std::vector<uint8_t>& p, const IpodWireFrame& f, const Reply& reply) {
    if (p.size() != 9 || p[0] < kPlaylist || p[0] > kPodcast) {
        reply(4, 0x0001, {kBadParameter, 0x00, static_cast<uint8_t>(f.command)});
        return;
    }
    const auto names = Records(p[0]);
    const uint32_t first = Be32(p, 1), count = Be32(p, 5);
    // This also refuses an empty list, where even a first index of 0 is out of range.
    if (first >= names.size()) {
        reply(4, 0x0001, {kBadParameter, 0x00, static_cast<uint8_t>(f.command)});
        return;
    }
    // The end is held to the list: with 36 names, first 30 and count 20 it is 36, and six records
    // go out. A count of 0 sends none.
    const size_t end =
        count == kLevelUp ? names.size() : std::min<size_t>(names.size(), size_t{first} + count);
    for (size_t i = first; i < end; ++i) {
        std::vector<uint8_t> record;
        // Each record has its place in the whole list, not in the requested range, then the name
        // and a zero byte.
        PutBe32(record, static_cast<uint32_t>(i));
        record.insert(record.end(), names[i].begin(), names[i].end());
        record.push_back(0);
        reply(4, 0x001B, record);
    }
}

// A track the selections let through: in the hierarchy, in the selected playlist, of the selected
// names.
bool IpodDatabase::Passes(const IpodTrack& t, size_t index) const {
    // Videos pass in hierarchy 2 alone and all other kinds in hierarchy 1.
    if ((t.kind == "video") != (m_hierarchy == 2))
        return false;
    // All selections must hold together. A selected track or audiobook narrows nothing, so its
    // neighbours stay listed.
    for (const auto& [category, value] : m_selection) {
        if (category == kPlaylist) {
            // The value was written by Select from a checked index, so it parses and lies within
            // the library it was chosen from.
            const auto& list = m_library.playlists[std::stoul(value)].tracks;
            if (std::find(list.begin(), list.end(), index) == list.end())
                return false;
        } else if (category == kPodcast) {
            if (t.kind != "podcast" || t.album != value)
                return false;
        } else if (category != kTrack && category != kAudiobook && FieldOf(t, category) != value) {
            return false;
        }
    }
    return true;
}

std::vector<size_t> IpodDatabase::Filtered(uint8_t category) const {
    // Audiobooks and podcasts have categories of their own; the music categories list them only
    // inside a playlist or a podcast.
    const bool anyKind = std::any_of(m_selection.begin(), m_selection.end(), [](const auto& s) {
        return s.first == kPlaylist || s.first == kPodcast;
    });
    // A playlist lists its tracks in its own order.
    std::vector<size_t> order(m_library.tracks.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // At most one playlist can be in the path, so this replaces the library order once at most.
    for (const auto& [selected, value] : m_selection)
        if (selected == kPlaylist)
            order = m_library.playlists[std::stoul(value)].tracks;
    std::vector<size_t> out;
    for (size_t i : order) {
        const IpodTrack& t = m_library.tracks[i];
        // The audiobook and podcast categories take their own kind alone. For the others, spoken
        // kinds are skipped unless a playlist or podcast is selected.
        if (category == kAudiobook ? t.kind != "audiobook"
            : category == kPodcast ? t.kind != "podcast"
                                   : !anyKind && (t.kind == "audiobook" || t.kind == "podcast"))
            continue;
        if (Passes(t, i))
            out.push_back(i);
    }
    return out;
}

std::vector<std::string> IpodDatabase::Records(uint8_t category) const {
    std::vector<std::string> names;
    if (category == kPlaylist) {
        // Playlists belong to the audio hierarchy and ignore the other selections.
        if (m_hierarchy == 1)
            for (const auto& p : m_library.playlists)
                names.push_back(p.name);
        return names;
    }
    for (size_t i : Filtered(category)) {
        const IpodTrack& t = m_library.tracks[i];
        if (category == kTrack || category == kAudiobook) {
            // Titles are not merged when equal: the list must match Filtered entry by entry, since
            // Select uses the same index there.
            names.push_back(t.title);
            continue;
        }
        const std::string& name = FieldOf(t, category);
        // Grouped names appear once, at their first track's position, and tracks with an empty
        // field add no record.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

std::vector<size_t> IpodDatabase::CurrentTracks() const {
    return Filtered(kTrack);
}

std::vector<std::string> IpodDatabase::State() const {
    std::vector<std::string> lines{std::string("mode ") + (m_extended ? "extended" : "standard"),
                                   std::string("hierarchy ") + (m_hierarchy == 2 ? "video" : "audio")};
    std::string selected = "selection";
    for (const auto& [category, value] : m_selection) {
        std::string shown = value;
        // Playlists and tracks are stored as numbers, so their names are looked up for display;
        // other values are names already.
        if (category == kPlaylist)
            shown = m_library.playlists[std::stoul(value)].name;
        else if (category == kTrack || category == kAudiobook)
            shown = m_library.tracks[std::stoul(value)].title;
        selected += std::string(" ") + CategoryName(category) + "=" + shown;
    }
    lines.push_back(m_selection.empty() ? "selection none" : selected);
    if (!m_launched.empty())
        lines.push_back("launched " + m_launched);
    return lines;
}

} // namespace velmora::sim
