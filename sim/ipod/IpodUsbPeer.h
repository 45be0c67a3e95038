// The simulated iPod plugged in by USB inside one process: its end of the "LNG1:" socket, served by a
// thread that hands the accessory's bytes to the iPod, writes its answers back and ticks its clock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sim/ipod/IpodSocketEnd.h"
#include "sim/ipod/IpodUsbAudio.h"
#include "sim/ipod/SimIpod.h"

namespace velmora::sim {

class IpodUsbPeer {
public:
    explicit IpodUsbPeer(std::string credentials);
    ~IpodUsbPeer();
    IpodUsbPeer(const IpodUsbPeer&) = delete;
    IpodUsbPeer& operator=(const IpodUsbPeer&) = delete;

    // A fresh connection of the iPod to the driver; its USB audio is wave input 4 until it is pulled.
    bool Plug(LngDriver& driver);
    void Pull();
    SimIpod& Ipod() { return *m_ipod; }
    // What the iPod's USB audio plays now.
    IpodAudioState Audio() const;

private:
    void Serve();

    IpodSocketEnd m_end;
    // Shared with the wave input's sources, which may outlive this peer.
    struct AudioBox {
        std::mutex lock;
        IpodAudioState state;
    };
    std::shared_ptr<AudioBox> m_audio = std::make_shared<AudioBox>();
    std::unique_ptr<SimIpod> m_ipod;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace velmora::sim
