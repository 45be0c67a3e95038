/*
 * Joins a SimIpod to the shell by one of two ways, a Unix socket for USB or the COM1 port for
 * serial, driven by callbacks of a shared PollLoop. Plug starts the tick timer and then opens the
 * way asked for; Unplug takes down whatever is there, so it may run at any time, even twice.
 * Received bytes go to the iPod's Receive, and what the iPod emits returns through Send. The class
 * owns the listening, client and timer descriptors, holds -1 for none, and unwatches each before
 * closing it.
 */
#include "sim/ipod/IpodServer.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "sim/frame/SimPaths.h"
#include "sim/frame/UnixSocket.h"
#include "sim/ipod/CoprocessorDriver.h"
#include "sim/ipod/IpodUsbAudio.h"
#include "sim/ipod/LngDriver.h"
#include "velmora/PlatformConfig.h"
#include "velmora/RemoteWindows.h"
#include "windows.h"

namespace velmora::sim {

namespace {

// Hands the shell's bytes on the serial line to the iPod; its answers go out through the port end.
class IpodPortProtocol : public PortProtocol {
public:
    explicit IpodPortProtocol(SimIpod& ipod) : m_ipod(ipod) {}
    std::string Name() const override { return "iPod"; }
    std::vector<uint8_t> OnBytes(const uint8_t* data, size_t size) override {
        m_ipod.Receive(data, size);
        return {};
    }

private:
    SimIpod& m_ipod;
};

} // namespace

void IpodServer::Announce(bool arrival) {
    Config().root = m_root;
    Config().crossProcessWindows = true;
    AnnounceDevice(arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, u"LNG1:");
}

// m_ipod's initialiser reads m_root, not root, because root has been moved from by then; m_root
// must therefore stay declared before m_ipod.
IpodServer::IpodServer(std::string root, PollLoop& loop)
    : m_root(std::move(root)), m_loop(loop),
      m_ipod(std::make_unique<SimIpod>(CoprocessorDriver::RootCredentials(m_root),
                                       [this](const std::vector<uint8_t>& bytes) { Send(bytes); })) {
    m_ipod->SetAudioChange([root = m_root](bool playing, uint32_t rate, double clock) {
        IpodUsbAudio::WriteState(root, {playing, rate, clock});
    });
}

// The loop's callbacks hold this object's address, so they must be unwatched before it goes.
IpodServer::~IpodServer() {
    Unplug();
}

// USB counts as attached while the socket listens, whether or not a client is connected.
std::string IpodServer::Attachment() const {
    return m_listen >= 0 ? "usb" : m_port ? "serial" : "none";
}

bool IpodServer::Plug(bool usb, std::string* error) {
    if (Attachment() != "none") {
        *error = "an iPod is plugged in already";
        return false;
    }
    m_ipod->Reset();
    m_ipod->SetUsb(usb);
    if (!StartTicks(error))
        return false;
    if (!usb) {
        // Another device of the simulator (the Bluetooth chip) may hold the port: never take it over.
        if (access(SimPaths::PortFile(m_root, "COM1").c_str(), F_OK) == 0) {
            *error = "the serial port COM1 is taken";
            return false;
        }
        m_port = std::make_unique<PortEnd>("COM1", m_loop, std::make_unique<IpodPortProtocol>(*m_ipod));
        if (!m_port->Open(SimPaths::PortFile(m_root, "COM1"), error)) {
            // Attachment reads a set m_port as plugged in, so a failed open must leave none.
            m_port.reset();
            StopTicks();
            return false;
        }
        return true;
    }
    m_listen = UnixSocket::Listen(LngDriver::SocketPath(m_root), 2, error);
    if (m_listen < 0) {
        StopTicks();
        return false;
    }
    m_loop.Watch(m_listen, POLLIN, [this](short) { Accept(); });
    // Comes after the socket listens, so a shell that opens the device at once finds it.
    Announce(true);
    return true;
}

void IpodServer::Unplug() {
    const bool wasUsb = m_listen >= 0;
    StopTicks();
    DropClient();
    if (m_listen >= 0) {
        m_loop.Unwatch(m_listen);
        close(m_listen);
        m_listen = -1;
        unlink(LngDriver::SocketPath(m_root).c_str());
    }
    if (m_port) {
        m_port->Close();
        m_port.reset();
    }
    if (wasUsb)
        Announce(false);
    IpodUsbAudio::WriteState(m_root, {});
}

bool IpodServer::StartTicks(std::string* error) {
    m_timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timer < 0) {
        *error = std::string("timerfd: ") + std::strerror(errno);
        return false;
    }
    // First expiry and interval are both 100,000,000 ns, ten ticks a second.
    const itimerspec every = {{0, 100 * 1000 * 1000}, {0, 100 * 1000 * 1000}};
    timerfd_settime(m_timer, 0, &every, nullptr);
    m_loop.Watch(m_timer, POLLIN, [this](short) { OnTick(); });
    return true;
}

void IpodServer::StopTicks() {
    if (m_timer < 0)
        return;
    m_loop.Unwatch(m_timer);
    close(m_timer);
    m_timer = -1;
}

void IpodServer::OnTick() {
    uint64_t ticks = 0;
    // The read clears the timer's readiness. Expirations missed in a stall, say 3 after 350 ms,
    // still give one Tick.
    if (read(m_timer, &ticks, sizeof ticks) == static_cast<ssize_t>(sizeof ticks))
        m_ipod->Tick();
}

void IpodServer::Accept() {
    // Accepted before the old client is dropped, so a failed accept leaves that connection alone.
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // One connection at a time: a new open of "LNG1:" is a new connection of the same iPod.
    DropClient();
    m_ipod->Reset();
    m_client = fd;
    m_loop.Watch(m_client, POLLIN, [this](short revents) { OnClient(revents); });
}

void IpodServer::OnClient(short) {
    uint8_t buffer[4096];
    const ssize_t n = recv(m_client, buffer, sizeof buffer, MSG_DONTWAIT);
    // 0 means the shell closed its end; the listening socket stays, so the iPod is still plugged
    // in and can be opened again.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        DropClient();
        return;
    }
    if (n > 0)
        m_ipod->Receive(buffer, static_cast<size_t>(n));
}

void IpodServer::DropClient() {
    if (m_client < 0)
        return;
    m_loop.Unwatch(m_client);
    close(m_client);
    m_client = -1;
}

void IpodServer::Send(const std::vector<uint8_t>& bytes) {
    if (m_port) {
        std::string ignored;
        m_port->Send(bytes, &ignored);
        return;
    }
    size_t done = 0;
    while (m_client >= 0 && done < bytes.size()) {
        // May take just part of the bytes, so done marks where to go on. MSG_NOSIGNAL turns a
        // closed peer into an error instead of a fatal signal.
        const ssize_t n = send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{m_client, POLLOUT, 0};
            poll(&p, 1, 1000);
            continue;
        }
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// True means plugged in, not delivered: over USB with no client connected, Send writes nothing.
bool IpodServer::SendRaw(const std::vector<uint8_t>& bytes) {
    if (Attachment() == "none")
        return false;
    m_ipod->SendRaw(bytes);
    return true;
}

bool IpodServer::SendCommand(uint8_t lingo, uint16_t command, std::vector<uint8_t> params) {
    if (Attachment() == "none")
        return false;
    m_ipod->SendCommand(lingo, command, std::move(params));
    return true;
}

} // namespace velmora::sim
