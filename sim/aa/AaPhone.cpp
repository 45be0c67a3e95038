/*
 * Holds the phone's state and returns the lines to send instead of sending them. The phone is live
 * when it is both plugged and linked, and "connect 1" is returned by whichever of the two comes
 * second. User actions and library calls change the same fields, which Status prints.
 */
#include "sim/aa/AaPhone.h"

#include <sstream>

namespace velmora::sim {

AaPhone::Lines AaPhone::LinkUp() {
    m_linked = true;
    return m_plugged ? Lines{"connect 1"} : Lines{};
}

// The phone stays plugged and keeps its pairing, so the next LinkUp announces it again. Projection
// ends without a "video-stop", as there is no link left to carry it.
void AaPhone::LinkDown() {
    m_linked = false;
    m_projecting = false;
}

AaPhone::Lines AaPhone::Plug() {
    if (m_plugged)
        return {};
    m_plugged = true;
    return m_linked ? Lines{"connect 1"} : Lines{};
}

AaPhone::Lines AaPhone::Unplug() {
    if (!m_plugged)
        return {};
    const bool linked = m_linked;
    // The focus values are kept, while projection and pairing start afresh at the next plug.
    m_plugged = m_projecting = false;
    m_pairing = "none";
    m_pairAddress.clear();
    return linked ? Lines{"connect 0"} : Lines{};
}

AaPhone::Lines AaPhone::Say(const std::string& line) const {
    return Live() ? Lines{line} : Lines{};
}

AaPhone::Lines AaPhone::Pair(const std::string& address) {
    if (!Live())
        return {};
    m_pairAddress = address;
    m_pairing = "asked";
    return {"pairing " + address};
}

AaPhone::Lines AaPhone::Handle(const std::string& call) {
    std::istringstream in(call);
    std::string verb;
    // Stays 0 for a call that carries no number.
    int a = 0;
    in >> verb >> a;
    if (verb == "setVideoFocus")
        return OnVideoFocus(a);
    if (verb == "setAudioFocus")
        m_audioFocus = a;
    else if (verb == "setNaviFocus")
        m_naviFocus = a;
    else if (verb == "onReadyForPairing")
        OnReadyForPairing(a != 0);
    else if (verb == "requestDelayedPairing" && m_pairing == "asked")
        m_pairing = "delayed";
    else if (verb == "touch")
        m_events.push_back(call);
    else if (verb == "sendAuthData")
        m_events.push_back("auth " + call.substr(verb.size() + 1));
    return {};
}

// Projected focus starts the phone's picture, native focus ends it.
AaPhone::Lines AaPhone::OnVideoFocus(int focus) {
    // Recorded even while the phone is not live, though the picture then does not start. On a live
    // phone the calls 1, 1, 2 answer "video-start", nothing, "video-stop".
    m_videoFocus = focus;
    if (focus == 1 && Live() && !m_projecting) {
        m_projecting = true;
        return {"video-start"};
    }
    if (focus != 1 && m_projecting) {
        m_projecting = false;
        return {"video-stop"};
    }
    return {};
}

void AaPhone::OnReadyForPairing(bool paired) {
    // No pairing has been asked for since the last unplug, so there is nothing to be ready for.
    if (m_pairAddress.empty())
        return;
    if (paired) {
        m_pairing = "paired";
        return;
    }
    m_pairing = "bluetooth";
    // Only left here for the server, which collects it after handling the call.
    m_bluetoothDue = m_pairAddress;
}

std::string AaPhone::TakeBluetoothPairing() {
    // The swap empties the member, so one readiness starts at most one Bluetooth pairing.
    std::string address;
    address.swap(m_bluetoothDue);
    return address;
}

std::vector<std::string> AaPhone::Status() const {
    std::vector<std::string> lines = {
        std::string("link ") + (m_linked ? "up" : "down"),
        std::string("plugged ") + (m_plugged ? "1" : "0"),
        "audio focus " + std::to_string(m_audioFocus),
        "video focus " + std::to_string(m_videoFocus),
        "navi focus " + std::to_string(m_naviFocus),
        std::string("projection ") + (m_projecting ? "on" : "off"),
        "pairing " + m_pairing + (m_pairAddress.empty() ? "" : " " + m_pairAddress),
    };
    lines.insert(lines.end(), m_events.begin(), m_events.end());
    return lines;
}

} // namespace velmora::sim
