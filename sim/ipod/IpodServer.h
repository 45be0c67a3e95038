// The simulated iPod in velmora-simd: plugged in by USB it serves the socket that the shell's "LNG1:"
// driver connects to (and "LNG1:" is announced as arriving); plugged in by serial it sits at the far end
// of the "COM1" pty. Unplugging closes its end (the shell's reads then bring nothing) and announces the
// removal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/frame/PollLoop.h"
#include "sim/frame/PortEnd.h"
#include "sim/ipod/SimIpod.h"

namespace velmora::sim {

class IpodServer {
public:
    IpodServer(std::string root, PollLoop& loop);
    ~IpodServer();
    IpodServer(const IpodServer&) = delete;
    IpodServer& operator=(const IpodServer&) = delete;

    bool Plug(bool usb, std::string* error);
    void Unplug();
    // "usb", "serial" or "none".
    std::string Attachment() const;
    SimIpod& Ipod() { return *m_ipod; }
    // Bytes to the accessory as they stand; false when no iPod is plugged in.
    bool SendRaw(const std::vector<uint8_t>& bytes);
    // A command the iPod starts; false when no iPod is plugged in.
    bool SendCommand(uint8_t lingo, uint16_t command, std::vector<uint8_t> params);

private:
    void Announce(bool arrival);
    void Accept();
    void OnClient(short revents);
    void DropClient();
    void Send(const std::vector<uint8_t>& bytes);
    // While plugged in, the iPod's clock ticks a few times a second (its periodic notifications).
    bool StartTicks(std::string* error);
    void StopTicks();
    void OnTick();

    std::string m_root;
    PollLoop& m_loop;
    std::unique_ptr<SimIpod> m_ipod;
    std::unique_ptr<PortEnd> m_port;
    int m_listen = -1;
    int m_client = -1;
    int m_timer = -1;
};

} // namespace velmora::sim
