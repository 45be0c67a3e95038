// The simulated car's process: the MCU port end and the control socket on one poll loop.
// Start lays out <root>/.velmora/sim/; Run serves until "quit", SIGTERM or SIGINT (or the end of the
// shell it was started for) and then removes the socket, the port file and the ready file.
#pragma once

#include <csignal>
#include <memory>
#include <string>

#include "sim/aa/AaPhoneServer.h"
#include "sim/carplay/phone/CarplayPhoneServer.h"
#include "sim/chip/ChipServer.h"
#include "sim/devices/KitReceiver.h"
#include "sim/devices/OutsideDevices.h"
#include "sim/drivers/TouchCalibrator.h"
#include "sim/frame/CommandTable.h"
#include "sim/frame/ControlServer.h"
#include "sim/frame/PollLoop.h"
#include "sim/frame/PortEnd.h"
#include "sim/gps/GpsReceiver.h"
#include "sim/ipod/IpodServer.h"
#include "sim/mcu/TunerService.h"
#include "sim/phone/PhoneServer.h"

namespace velmora::sim {

class SimDaemon {
public:
    explicit SimDaemon(std::string root);
    ~SimDaemon();
    SimDaemon(const SimDaemon&) = delete;
    SimDaemon& operator=(const SimDaemon&) = delete;

    bool Start(std::string* error);
    // Ends Run once fd, the read end of a pipe whose write end only the shell holds, reads end of
    // file: the shell is gone, however it ended.
    void WatchParent(int fd);
    int Run();

    PortEnd& Mcu() { return m_mcu; }
    GpsReceiver& Gps() { return m_gps; }
    CommandTable& Commands() { return m_commands; }

private:
    void AddCommands();
    void ClearLastRun() const;
    bool CatchSignals(std::string* error);
    // The Bluetooth chip on "COM1" and the drivers outside the shell, when the root lists the chip's driver.
    bool StartOutsideDevices(std::string* error);
    void OnSignal();
    void OnParent();
    void Cleanup();
    CommandReply Status() const;

    std::string m_root;
    PollLoop m_loop;
    CommandTable m_commands;
    ControlServer m_server;
    PortEnd m_mcu;
    GpsReceiver m_gps;
    PhoneServer m_phones;
    AaPhoneServer m_aa;
    IpodServer m_ipod;
    TouchCalibrator m_touch;
    std::unique_ptr<TunerService> m_tuner;
    ChipServer m_chip;
    OutsideDevices m_outside;
    KitReceiver m_kitReceiver;
    CarplayPhoneServer m_carplay;
    int m_signalFd = -1;
    int m_parentFd = -1;
    sigset_t m_savedMask{};
    bool m_quit = false;
    bool m_started = false;
};

} // namespace velmora::sim
