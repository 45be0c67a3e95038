// The phones' music: the A2DP stream that is open, and AVRCP commands to the phone that plays.
#include <cstring>

#include "sim/stack/BtHostStack.h"

namespace velmora::sim {

// Event thread.
void BtHostStack::OnStream(const PhoneAddress& phone, bool on) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!on && m_streaming != phone)
            return;
        m_streaming = on ? std::optional<PhoneAddress>(phone) : std::nullopt;
    }
    if (on && m_a2dpAudio.open)
        m_a2dpAudio.open(44100, 2, 16);
    BtStackAddr a;
    std::memcpy(a.address, phone.data(), 6);
    if (m_a2dp.audioState)
        m_a2dp.audioState(on ? 2 : 0, &a);
}

// The phone whose stream is open, else the hands-free phone, else any with AVRCP up.
BT_STATUS BtHostStack::ToAvrcp(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto up = [this](const PhoneAddress& phone) { return m_connected.count({phone, "avrcp"}) != 0; };
    std::optional<PhoneAddress> to;
    if (m_streaming && up(*m_streaming))
        to = m_streaming;
    else if (m_hasHandsFree && up(m_handsFree))
        to = m_handsFree;
    for (auto it = m_connected.begin(); !to && it != m_connected.end(); ++it)
        if (it->second == "avrcp")
            to = it->first;
    if (!to)
        return BT_STATUS_NOT_READY;
    Send(*to, line);
    return BT_STATUS_SUCCESS;
}

} // namespace velmora::sim
