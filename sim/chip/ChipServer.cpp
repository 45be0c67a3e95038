/*
 * Runs the chip on one thread that polls its port and its timers. Bytes from the port reach the
 * chip through ChipPortProtocol, and the answer goes back as the return value; replies due by time
 * leave through SendTimed. Start acquires driver name, wake descriptor, port and thread in that
 * order. Stop, also run by the destructor, joins the thread before it releases the rest.
 */
#include "sim/chip/ChipServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "sim/frame/SimPaths.h"
#include "velmora/Clock.h"

namespace velmora::sim {
namespace {

class ChipPortProtocol : public PortProtocol {
public:
    explicit ChipPortProtocol(SimChip& chip) : m_chip(chip) {}
    std::string Name() const override { return "Bluetooth chip"; }
    std::vector<uint8_t> OnBytes(const uint8_t* data, size_t size) override {
        return m_chip.OnBytes(data, size, Clock::NowMs());
    }

private:
    SimChip& m_chip;
};

} // namespace

ChipServer::ChipServer(std::string root)
    : m_root(std::move(root)), m_pin(std::make_shared<ChipPowerPin>(m_chip)),
      m_port(kPort, m_loop, std::make_unique<ChipPortProtocol>(m_chip)) {}

ChipServer::~ChipServer() {
    Stop();
}

bool ChipServer::Start(std::string* error) {
    if (!DeviceManager::Register(u"GPD1:", m_pin)) {
        *error = "GPD1: is taken";
        return false;
    }
    // Remembered at once, so that Stop gives the name back even when a later step of Start fails.
    m_registered = true;
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0) {
        *error = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    if (!m_port.Open(SimPaths::PortFile(m_root, kPort), error))
        return false;
    m_loop.Watch(m_wake, POLLIN, [this](short) {
        uint64_t n;
        // Drains the counter until the non-blocking read fails; left unread, it would keep the
        // descriptor readable.
        while (read(m_wake, &n, sizeof n) > 0) {
        }
    });
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void ChipServer::Serve() {
    while (!m_stop) {
        // Deadlines come only from the chip's bytes, which this loop hands it: none means wait for bytes.
        const uint64_t deadline = m_chip.NextDeadline(), now = Clock::NowMs();
        // min keeps the unsigned difference from wrapping: deadline 1000 waits 60 ms at 940 and 0
        // at 1030.
        const int wait = deadline == 0 ? -1 : static_cast<int>(deadline - std::min(deadline, now));
        if (!m_loop.RunOnce(wait))
            break;
        SendTimed();
    }
}

void ChipServer::SendTimed() {
    std::vector<uint8_t> bytes = m_chip.OnTimer(Clock::NowMs());
    std::string error;
    if (!bytes.empty() && !m_port.Send(bytes, &error))
        std::fprintf(stderr, "velmora-simd: %s\n", error.c_str());
}

void ChipServer::Stop() {
    if (m_thread.joinable()) {
        // Set before the wake-up, since the thread may be waiting without a limit and looks at
        // m_stop only after RunOnce returns.
        m_stop = true;
        uint64_t one = 1;
        if (write(m_wake, &one, sizeof one) < 0)
            std::fprintf(stderr, "velmora-simd: cannot wake the chip's thread: %s\n", std::strerror(errno));
        m_thread.join();
    }
    m_port.Close();
    if (m_wake >= 0) {
        // Not watched yet if Start failed at opening the port.
        if (m_loop.IsWatched(m_wake))
            m_loop.Unwatch(m_wake);
        close(m_wake);
        m_wake = -1;
    }
    if (m_registered) {
        DeviceManager::Unregister(u"GPD1:");
        m_registered = false;
    }
}

} // namespace velmora::sim
