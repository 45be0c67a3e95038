/*
 * Runs the simulated devices of one root in a single poll loop until something asks it to end. The
 * constructor registers the commands, Start clears the last run's files and opens the ports and
 * sockets, and Run then dispatches events. A quit command, a signal and the end of the parent's fd
 * all just set m_quit, which Run tests between rounds. Cleanup undoes Start, and both Run and the
 * destructor call it.
 */
#include "sim/frame/SimDaemon.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "sim/aa/AaLinkClient.h"
#include "sim/aa/AndroidAutoCommands.h"
#include "sim/carplay/phone/CarplayPhoneCommands.h"
#include "sim/chip/ChipCommands.h"
#include "sim/devices/BlcCommands.h"
#include "sim/devices/KitCommands.h"
#include "sim/drivers/OemSectorDriver.h"
#include "sim/drivers/UpdateStore.h"
#include "sim/frame/LineClient.h"
#include "sim/frame/McuCommands.h"
#include "sim/frame/SilentProtocol.h"
#include "sim/frame/SimPaths.h"
#include "sim/ipod/IpodCommands.h"
#include "sim/mcu/McuStateCommands.h"
#include "sim/mcu/McuUpdateCommands.h"
#include "sim/mcu/SteerWheelSetup.h"
#include "sim/phone/PhoneCommands.h"
#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"
#include "windows.h"

namespace velmora::sim {

SimDaemon::SimDaemon(std::string root)
    : m_root(std::move(root)), m_server(m_loop, m_commands),
      m_mcu("COM3", m_loop, std::make_unique<SilentProtocol>()), m_gps(m_loop), m_phones(m_loop),
      m_aa(m_loop, m_phones), m_ipod(m_root, m_loop), m_chip(m_root), m_carplay(m_root, m_loop) {
    AddCommands();
}

SimDaemon::~SimDaemon() {
    Cleanup();
}

void SimDaemon::AddCommands() {
    m_commands.Add("status", [this](const std::vector<std::string>&) { return Status(); });
    m_commands.Add("quit", [this](const std::vector<std::string>&) {
        // Only a flag, because Cleanup closes the server that is carrying out this command. Run
        // does that after the loop round has returned.
        m_quit = true;
        return CommandReply::Ok();
    });
    McuCommands::Register(m_commands, m_mcu);
    IpodCommands::Register(m_commands, m_ipod);
    m_gps.Register(m_commands);
    // The protocol that Plug returns is what the update commands, the stored wheel settings and
    // the tuner below work on, so this call precedes them.
    McuProtocol& mcu = McuStateCommands::Plug(m_commands, m_mcu);
    // The MCU's update state outlives the shell, as the MCU outlives the unit's reset.
    mcu.Firmware().SetFolder(SimPaths::Dir(m_root) + "/mcu-update");
    McuUpdateCommands::Register(m_commands, mcu);
    // What velmora-sim set before this simulator ran.
    for (const std::string& setting : SteerWheelSetup::Take(m_root))
        McuStateCommands::SteerWheel(mcu.SteerWheel(), CommandTable::Words(setting));
    m_tuner = std::make_unique<TunerService>(m_loop, m_mcu, mcu);
    m_tuner->Register(m_commands);
    PhoneCommands::Register(m_commands, m_phones);
    m_commands.Add("touch calibrate", [this](const std::vector<std::string>& args) {
        // Without arguments the command changes nothing and just describes the current answer.
        if (!args.empty() && !m_touch.SetAnswer(args))
            return CommandReply::Error("usage: touch calibrate [ok|code N|silent]");
        return CommandReply::Ok({m_touch.Describe()});
    });
    ChipCommands::Register(m_commands, m_chip);
    BlcCommands::Register(m_commands, m_outside);
    KitCommands::Register(m_commands, m_kitReceiver);
    AndroidAutoCommands::Register(m_commands, m_root);
    AndroidAutoCommands::Register(m_commands, m_aa);
    CarplayPhoneCommands::Register(m_commands, m_carplay);
}

CommandReply SimDaemon::Status() const {
    const PortRecorder& rx = m_mcu.Recorder();
    return CommandReply::Ok({
        "pid " + std::to_string(getpid()),
        "root " + m_root,
        "mcu port " + m_mcu.Name() + " " + m_mcu.SlavePath(),
        "mcu protocol " + m_mcu.Protocol().Name(),
        "mcu received " + std::to_string(rx.TotalBytes()) + " bytes, kept " + std::to_string(rx.KeptBytes()) +
            " in " + std::to_string(rx.Chunks().size()) + " bursts",
        "mcu sent " + std::to_string(m_mcu.SentBytes()) + " bytes, waiting " +
            std::to_string(m_mcu.PendingBytes()),
    });
}

// On false the caller finds the reason in error, and whatever was opened before the failure is
// released by Cleanup through the destructor.
bool SimDaemon::Start(std::string* error) {
    Clock::NowMs(); // bursts are timed from here
    {
        // The probe must come before ClearLastRun, which would delete the files of a simulator
        // still running. A socket file left by a dead run has no listener and does not stop the
        // start.
        LineClient probe;
        std::string ignored;
        if (probe.Connect(SimPaths::ControlSocket(m_root), &ignored) == LineClient::Connected::Yes) {
            *error = "a simulator is already running under " + m_root;
            return false;
        }
    }
    ClearLastRun();
    if (PrivateFolder::Ensure(m_root, "sim").empty()) {
        *error = SimPaths::Dir(m_root) + ": " + std::strerror(errno);
        return false;
    }
    // Set before the first open so that Cleanup also handles a start that fails halfway. The
    // refusals above leave it false, and so a second simulator cannot remove the ready file of the
    // first.
    m_started = true;
    // The unit's boot loader runs before anything else: it installs the images an update left.
    UpdateStore(m_root).BootLoad(OemSectorDriver::SectorFile(m_root));
    // The chain stops at the first failure, so error holds the message of the step that failed.
    if (!m_mcu.Open(SimPaths::PortFile(m_root, m_mcu.Name()), error) ||
        !m_mcu.Recorder().OpenLog(SimPaths::McuLog(m_root), error) ||
        !m_gps.Open(SimPaths::PortFile(m_root, m_gps.Port().Name()), error) ||
        !m_server.Listen(SimPaths::ControlSocket(m_root), error) ||
        !m_phones.Listen(SimPaths::PhoneSocket(m_root), error) ||
        !m_aa.Listen(AaLinkClient::SocketPath(m_root), error) || !CatchSignals(error) ||
        !StartOutsideDevices(error) || !m_carplay.Listen(error))
        return false;
    Config().root = m_root; // the touch driver's events are named under the root
    if (!m_touch.Start(error))
        return false;
    // These follow the opens above, which create the files.
    PrivateFolder::Restrict(SimPaths::McuLog(m_root));
    PrivateFolder::Restrict(SimPaths::ControlSocket(m_root));
    PrivateFolder::Restrict(SimPaths::PhoneSocket(m_root));
    // Comes after the ports and sockets are open, so that whoever waits for this file can connect.
    std::ofstream ready(SimPaths::ReadyFile(m_root));
    ready << getpid() << "\n";
    PrivateFolder::Restrict(SimPaths::ReadyFile(m_root));
    if (!ready) {
        *error = "cannot write " + SimPaths::ReadyFile(m_root);
        return false;
    }
    return true;
}

bool SimDaemon::StartOutsideDevices(std::string* error) {
    Config().root = m_root; // the drivers read the root's registry and open its ports
    // The key is opened only to learn whether it exists. Without it neither the chip nor the
    // outside devices start, and this still counts as success.
    HKEY lanyard = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\Lanyard", 0, KEY_READ, &lanyard) !=
        ERROR_SUCCESS)
        return true; // no chip driver, no chip: COM1 stays free for a serial iPod
    RegCloseKey(lanyard);
    if (!m_chip.Start(error))
        return false;
    m_outside.Start(SimPaths::Dir(m_root) + "/drivers.log");
    return true;
}

// What a run before left goes, but what outlives the program on the unit: the OEM sector as the flash
// sector does, the update driver's images as the flash, the MCU's update state as the MCU a reset.
void SimDaemon::ClearLastRun() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Holds bare names, compared with each entry's last path part, so whole folders such as "upd"
    // survive with their contents.
    const fs::path keep[] = {fs::path(OemSectorDriver::SectorFile(m_root)).filename(), "upd", "mcu-update"};
    // With ec given, a folder that does not exist yet yields no entries instead of throwing, as on
    // a first run.
    for (const auto& entry : fs::directory_iterator(SimPaths::Dir(m_root), ec)) {
        if (std::find(std::begin(keep), std::end(keep), entry.path().filename()) == std::end(keep))
            fs::remove_all(entry.path(), ec);
    }
}

bool SimDaemon::CatchSignals(std::string* error) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    // Blocked signals no longer end the process by default and can be read from the fd instead.
    // Threads started later inherit this mask. The old one is saved for Cleanup.
    pthread_sigmask(SIG_BLOCK, &set, &m_savedMask);
    m_signalFd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_signalFd < 0) {
        *error = std::string("signalfd: ") + std::strerror(errno);
        pthread_sigmask(SIG_SETMASK, &m_savedMask, nullptr);
        return false;
    }
    m_loop.Watch(m_signalFd, POLLIN, [this](short) { OnSignal(); });
    return true;
}

void SimDaemon::OnSignal() {
    signalfd_siginfo info;
    // Reads until the nonblocking fd is empty, so several signals waiting together count as one
    // request to end.
    while (read(m_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        m_quit = true;
}

// Hands the fd over to the daemon: Cleanup closes it.
void SimDaemon::WatchParent(int fd) {
    m_parentFd = fd;
    m_loop.Watch(fd, POLLIN, [this](short) { OnParent(); });
}

void SimDaemon::OnParent() {
    char byte;
    ssize_t n = read(m_parentFd, &byte, 1);
    // A read of 0 means the other end is closed. Stray bytes and interrupted reads are passed
    // over, and any other error counts as the end too.
    if (n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN)))
        return; // nothing is written there; only its end counts
    std::fprintf(stderr, "velmora-simd: the shell has gone, ending\n");
    // An fd at its end stays readable and would keep waking the loop.
    m_loop.Unwatch(m_parentFd);
    m_quit = true;
}

int SimDaemon::Run() {
    while (!m_quit) {
        if (!m_loop.RunOnce(-1)) {
            std::fprintf(stderr, "velmora-simd: poll: %s\n", std::strerror(errno));
            Cleanup();
            return 1;
        }
    }
    Cleanup();
    return 0;
}

void SimDaemon::Cleanup() {
    // Makes a second call harmless, as when the destructor follows Run.
    if (!m_started)
        return;
    m_started = false;
    // Removed first, so that nobody takes the simulator for ready while it closes down.
    unlink(SimPaths::ReadyFile(m_root).c_str());
    m_server.Close();
    m_aa.Close();
    m_phones.Close();
    m_ipod.Unplug();
    m_touch.Stop();
    // The outside devices stop before the chip, the reverse of the order in which they started.
    m_outside.Stop();
    m_kitReceiver.Stop();
    m_chip.Stop();
    m_mcu.Close();
    m_gps.Close();
    if (m_signalFd >= 0) {
        m_loop.Unwatch(m_signalFd);
        close(m_signalFd);
        m_signalFd = -1;
        // The old mask returns after the fd is closed, so from here the signals act on the process
        // as they did before Start.
        pthread_sigmask(SIG_SETMASK, &m_savedMask, nullptr);
    }
    if (m_parentFd >= 0) {
        m_loop.Unwatch(m_parentFd);
        close(m_parentFd);
        m_parentFd = -1;
    }
}

} // namespace velmora::sim
