// The simulated chip on its pty "COM1", served on a thread of its own so that it answers while the
// simulator's main loop waits on a driver's control. Its "GPD1:" powers it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "sim/chip/ChipPowerPin.h"
#include "sim/chip/SimChip.h"
#include "sim/frame/PollLoop.h"
#include "sim/frame/PortEnd.h"

namespace velmora::sim {

class ChipServer {
public:
    static constexpr const char* kPort = "COM1";

    explicit ChipServer(std::string root);
    ~ChipServer();
    ChipServer(const ChipServer&) = delete;
    ChipServer& operator=(const ChipServer&) = delete;

    // The pty and its port file, "GPD1:" registered, the thread started.
    bool Start(std::string* error);
    void Stop();

    SimChip& Chip() { return m_chip; }
    const ChipPowerPin& Pin() const { return *m_pin; }
    const PortEnd& Port() const { return m_port; }

private:
    void Serve();
    void SendTimed();

    std::string m_root;
    SimChip m_chip;
    std::shared_ptr<ChipPowerPin> m_pin;
    PollLoop m_loop;
    PortEnd m_port;
    int m_wake = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    bool m_registered = false;
};

} // namespace velmora::sim
