// The simulated CarPlay phone: what it does when plugged in and told to act (velmora-sim ROOT carplay
// ...), and how it answers the library's requests. Its screen and main audio follow the unit's takes,
// borrows and UI requests as a phone's would; it asks the unit for its initial modes, drive side and
// Bluetooth IDs, checks the unit's coprocessor (certificate against the test CA, signature over its
// challenge) and shows its picture through the client program while it holds the screen. No I/O of its
// own: what it says goes to the sender; every message it gets and every act is kept in its records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/carplay/link/CarplayLinkCodec.h"

namespace velmora::sim {

class SimCarplayPhone {
public:
    enum class Peer { Library, Client };
    using Sender = std::function<void(Peer, const CarplayLinkMessage&)>;
    // Screen, main audio, phone call, speech entity, speech mode, navigation.
    using Modes = std::array<int32_t, 6>;

    // credentials: the folder with the test CA the coprocessor's certificate must chain to.
    SimCarplayPhone(Sender send, std::string credentials);

    void Plug();
    void Unplug();
    bool Plugged() const { return m_plugged; }
    void SetControl(bool on);
    void SetStreams(int s1, int s2, int video);
    // what: "screen" or "audio" (1 the phone takes it, 2 it gives it back), "nav" (1 or 0); false when
    // out of range.
    bool SetMode(const std::string& what, int value);
    void Siri(bool on);
    void Call(bool on);
    // A message to the library as it stands ("duck 0.3", "native-ui"); false while unplugged.
    bool Tell(const CarplayLinkMessage& message);
    // Checks the unit's coprocessor again.
    bool Authenticate();

    void LibraryLinked(bool linked);
    void ClientLinked(bool linked);
    void FromLibrary(const CarplayLinkMessage& message);
    void FromClient(const CarplayLinkMessage& message);

    const Modes& CurrentModes() const { return m_modes; }
    std::vector<std::string> State() const;
    const std::vector<std::string>& Records() const { return m_records; }
    void ClearRecords() { m_records.clear(); }

private:
    struct Resource {
        int32_t owner = 2;
        bool borrowed = false;
        int32_t before = 2; // the owner the borrow took it from
    };

    void Record(const std::string& line);
    void ToLibrary(const std::string& verb, std::vector<std::string> words = {});
    void SendModes();
    void ShowPicture();
    void OnResource(const std::vector<int32_t>& words);
    void OnInitialModes(const std::vector<int32_t>& words);
    void OnAuthResult(const std::vector<std::string>& words);
    void StartSession();

    Sender m_send;
    std::string m_credentials;
    bool m_plugged = false;
    bool m_libraryLinked = false;
    bool m_clientLinked = false;
    bool m_windowAllowed = true; // ShowWindow(0) hides the picture until the phone takes the screen again
    Resource m_screen, m_audio;
    Modes m_modes = {2, 2, 0, 0, 0, 0};
    std::vector<uint8_t> m_challenge;
    std::string m_auth = "none";
    int m_pascdReports = 0;
    std::vector<std::string> m_records;
};

} // namespace velmora::sim
