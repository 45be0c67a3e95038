// The simulated Android Auto phone: what its user does (plugging it in, focus requests, the voice
// assistant, playback, errors, asking to pair) as the lines it sends the library, and what it makes of
// the library's calls (focus given, projection started and stopped, pairing readiness, the pairing
// data). Pure: the phone server does the I/O and the Bluetooth side.
#pragma once

#include <string>
#include <vector>

namespace velmora::sim {

class AaPhone {
public:
    using Lines = std::vector<std::string>;

    // The library linked to the phone, or went.
    Lines LinkUp();
    void LinkDown();
    bool IsLinked() const { return m_linked; }

    Lines Plug();
    Lines Unplug();
    bool IsPlugged() const { return m_plugged; }
    // A line as the user's action sends it ("audio-focus 1"); nothing while unplugged or unlinked.
    Lines Say(const std::string& line) const;
    // The user asks to pair over Bluetooth with the phone of address.
    Lines Pair(const std::string& address);

    // One of the library's calls, as its record line ("setVideoFocus 1 0"), or a touch on the phone's
    // picture ("touch down 100 200"); the lines the phone answers.
    Lines Handle(const std::string& call);
    // Set by a readiness without a pairing: the Bluetooth phone of this address is to pair now.
    std::string TakeBluetoothPairing();

    // What the phone holds now, one "name value" a line, then the pairing data and touches it got, in order.
    std::vector<std::string> Status() const;
    void Note(const std::string& event) { m_events.push_back(event); }

private:
    bool Live() const { return m_linked && m_plugged; }
    Lines OnVideoFocus(int focus);
    void OnReadyForPairing(bool paired);

    bool m_linked = false;
    bool m_plugged = false;
    bool m_projecting = false;
    int m_audioFocus = 0;
    int m_videoFocus = 0;
    int m_naviFocus = 0;
    std::string m_pairAddress;
    std::string m_pairing = "none"; // none, asked, delayed, bluetooth, paired
    std::string m_bluetoothDue;
    std::vector<std::string> m_events;
};

} // namespace velmora::sim
