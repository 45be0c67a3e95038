#include "sim/ipod/IpodUsbPeer.h"

namespace velmora::sim {

IpodUsbPeer::IpodUsbPeer(std::string credentials)
    : m_ipod(std::make_unique<SimIpod>(std::move(credentials),
                                       [this](const std::vector<uint8_t>& bytes) { m_end.Send(bytes); })) {}

IpodUsbPeer::~IpodUsbPeer() {
    Pull();
}

bool IpodUsbPeer::Plug(LngDriver& driver) {
    Pull();
    m_ipod->Reset();
    if (!m_end.Plug(driver))
        return false;
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void IpodUsbPeer::Pull() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_end.Pull();
}

void IpodUsbPeer::Serve() {
    while (!m_stop) {
        const auto bytes = m_end.Take(20);
        if (!bytes.empty())
            m_ipod->Receive(bytes.data(), bytes.size());
    }
}

} // namespace velmora::sim
