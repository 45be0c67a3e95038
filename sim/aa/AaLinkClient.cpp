/*
 * Runs one thread that connects, serves the connection until it ends, pauses and tries again. Both
 * of its waits also poll a pipe, so Stop interrupts a retry pause or an idle connection at once.
 * Send runs on its callers' threads and finds the live socket in m_fd, with m_writeLock keeping
 * that socket open while a frame is written.
 */
#include "sim/aa/AaLinkClient.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "sim/aa/AaLinkDecoder.h"
#include "sim/aa/AaLinkFrame.h"
#include "sim/aa/AaSocketWrite.h"

namespace velmora::sim {

namespace {

int ConnectTo(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The terminating null must fit as well, so a path exactly as long as sun_path is refused.
    if (path.size() >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

} // namespace

AaLinkClient::~AaLinkClient() {
    Stop();
}

std::string AaLinkClient::SocketPath(const std::string& root) {
    return root + "/.velmora/sim/aa.sock";
}

bool AaLinkClient::Start(const std::string& path, Sink sink) {
    // The joinable test comes first, so that a second Start does not overwrite the pipe the
    // running thread polls.
    if (m_thread.joinable() || pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    m_stop = false;
    m_thread = std::thread([this, path, sink = std::move(sink)] { Run(path, sink); });
    return true;
}

void AaLinkClient::Stop() {
    if (!m_thread.joinable())
        return;
    // Set before the byte is written, because the woken thread decides by this flag whether to
    // leave.
    m_stop = true;
    if (write(m_wake[1], "x", 1) < 0) {
        // the thread sees the stop flag at its next wait all the same
    }
    // The thread polls the pipe, so it must have ended before the pipe is closed. For the same
    // reason Stop must not be called from the sink: the thread would be joining itself.
    m_thread.join();
    close(m_wake[0]);
    close(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
}

bool AaLinkClient::Send(const std::string& line) {
    // Keeps the frames of two callers from mixing, and keeps Run from closing the socket in the
    // middle of a write.
    std::lock_guard<std::mutex> lock(m_writeLock);
    return AaSocketWrite::All(m_fd.load(), AaLinkFrame::Encode(line));
}

// True when the stop came within ms.
bool AaLinkClient::Wait(int ms) {
    // The wake byte is never read, so after Stop each later poll of the pipe returns at once.
    pollfd wake{m_wake[0], POLLIN, 0};
    while (poll(&wake, 1, ms) < 0 && errno == EINTR) {
    }
    return m_stop;
}

void AaLinkClient::Run(const std::string& path, const Sink& sink) {
    while (!m_stop) {
        const int fd = ConnectTo(path);
        if (fd < 0) {
            if (Wait(kRetryMs))
                return;
            continue;
        }
        const bool connected = Serve(fd, sink);
        {
            // Cleared and closed under Send's lock; otherwise Send could write to a descriptor
            // number already reused for something else.
            std::lock_guard<std::mutex> lock(m_writeLock);
            m_fd = -1;
            close(fd);
        }
        if (m_stop)
            return;
        // Only when the phone's last word was "connect 1", so a "connect 0" it sent itself is not
        // repeated. A Stop returns above without this line.
        if (connected)
            sink("connect 0");
        if (Wait(kRetryMs))
            return;
    }
}

bool AaLinkClient::Serve(int fd, const Sink& sink) {
    m_fd = fd;
    AaLinkDecoder decoder;
    bool connected = false;
    const AaLinkDecoder::Sink each = [&](const std::string& line) {
        if (line == "connect 1")
            connected = true;
        else if (line == "connect 0")
            connected = false;
        sink(line);
    };
    uint8_t buffer[4096];
    while (!m_stop) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The wake is looked at before the data, so bytes that arrive together with a stop stay
        // unread.
        if (fds[1].revents)
            break;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !decoder.Feed(buffer, static_cast<size_t>(n), each))
            break; // the simulator went, or spoke what no phone says
    }
    return connected;
}

} // namespace velmora::sim
