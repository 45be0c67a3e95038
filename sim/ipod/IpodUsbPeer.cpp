/*
 * Runs a simulated iPod on a thread of its own between Plug and Pull, and offers its audio as a
 * wave input meanwhile. The iPod reports audio changes into a locked box, which Audio and the wave
 * input read.
 */
#include "sim/ipod/IpodUsbPeer.h"

namespace velmora::sim {

IpodUsbPeer::IpodUsbPeer(std::string credentials)
    : m_ipod(std::make_unique<SimIpod>(std::move(credentials),
                                       [this](const std::vector<uint8_t>& bytes) { m_end.Send(bytes); })) {
    // Captures the box and not this, so the callback does not depend on the peer's lifetime.
    m_ipod->SetAudioChange([audio = m_audio](bool playing, uint32_t rate, double clock) {
        std::lock_guard<std::mutex> lock(audio->lock);
        audio->state = {playing, rate, clock};
    });
}

IpodUsbPeer::~IpodUsbPeer() {
    Pull();
}

bool IpodUsbPeer::Plug(LngDriver& driver) {
    // Ends the earlier thread first: assigning to a thread that is still joinable would terminate
    // the program.
    Pull();
    m_ipod->Reset();
    if (!m_end.Plug(driver))
        return false;
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    IpodUsbAudio::Register([audio = m_audio] {
        std::lock_guard<std::mutex> lock(audio->lock);
        return audio->state;
    });
    return true;
}

void IpodUsbPeer::Pull() {
    m_stop = true;
    // Serve uses m_end, so the thread must be finished before the end is pulled.
    if (m_thread.joinable())
        m_thread.join();
    m_end.Pull();
    IpodUsbAudio::Unregister();
}

IpodAudioState IpodUsbPeer::Audio() const {
    std::lock_guard<std::mutex> lock(m_audio->lock);
    return m_audio->state;
}

void IpodUsbPeer::Serve() {
    while (!m_stop) {
        const auto bytes = m_end.Take(20);
        if (!bytes.empty())
            m_ipod->Receive(bytes.data(), bytes.size());
        // Ticks every round, with or without bytes, so the iPod's time goes on while the accessory
        // is silent.
        m_ipod->Tick();
    }
}

} // namespace velmora::sim
