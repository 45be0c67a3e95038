// The simulated iPod's extended interface: the mode (UI mode, enter and exit), the database as the
// Extended Interface lingo walks it (hierarchy, selections by category, record counts, records in
// library order) and application launch. Frames come from the iPod's dispatcher, which holds its lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sim/ipod/IpodLibrary.h"
#include "sim/ipod/IpodWireFrame.h"

namespace velmora::sim {

struct IpodDatabaseSettings {
    uint8_t uiModeStatus = 0; // the ACK status of SetUIMode (4: enter the mode by its own command)
    uint8_t launchStatus = 0; // the ACK status of an application launch
};

class IpodDatabase {
public:
    // Lingo, command and parameters of an answer to the frame being handled.
    using Reply = std::function<void(uint8_t, uint16_t, std::vector<uint8_t>)>;

    enum Category : uint8_t {
        kPlaylist = 1,
        kArtist,
        kAlbum,
        kGenre,
        kTrack,
        kComposer,
        kAudiobook,
        kPodcast,
    };

    void SetLibrary(IpodLibrary library);
    const IpodLibrary& Library() const { return m_library; }
    void SetSettings(const IpodDatabaseSettings& settings) { m_settings = settings; }
    // A new connection: standard mode, nothing selected.
    void Reset();
    // True when the frame was the extended interface's; its answers go through reply.
    bool Handle(const IpodWireFrame& f, const Reply& reply);
    bool Extended() const { return m_extended; }
    // The names of a category's records as the selections stand.
    std::vector<std::string> Records(uint8_t category) const;
    // The tracks the track category lists now (indexes into the library), as playback takes them.
    std::vector<size_t> CurrentTracks() const;
    std::vector<std::string> State() const;

private:
    bool OnGeneral(const IpodWireFrame& f, const Reply& reply);
    void OnExtended(const IpodWireFrame& f, const Reply& reply);
    void Select(uint8_t category, uint32_t index, const IpodWireFrame& f, const Reply& reply);
    void Retrieve(const std::vector<uint8_t>& p, const IpodWireFrame& f, const Reply& reply);
    std::vector<size_t> Filtered(uint8_t category) const;
    bool Passes(const IpodTrack& t, size_t index) const;

    IpodLibrary m_library = IpodLibrary::Default();
    IpodDatabaseSettings m_settings;
    bool m_extended = false;
    uint8_t m_hierarchy = 1; // 1 audio, 2 video
    // Category and value (a name; a playlist's or a track's number as text), in the order selected.
    std::vector<std::pair<uint8_t, std::string>> m_selection;
    std::string m_launched;
};

} // namespace velmora::sim
