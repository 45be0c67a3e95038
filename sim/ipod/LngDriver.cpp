/*
 * Presents a socket as a stream device with one open handle at a time. Open gives out a context
 * number that Read, Write, Close and IoControl must show again. Read waits on the socket and on a
 * wake pipe without holding the lock, so Close can clear the context and write to the pipe to end
 * that wait. In simulator mode, Open also connects the socket and registers the USB audio input,
 * and Close unregisters it.
 */
#include "sim/ipod/LngDriver.h"

#include "sim/ipod/IpodUsbAudio.h"

#include "sim/frame/SimPaths.h"
#include "sim/frame/UnixSocket.h"
#include "velmora/PlatformConfig.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::sim {

namespace {

constexpr DWORD kFailed = static_cast<DWORD>(-1);

// Ends only because the pipe is non-blocking: an empty pipe makes read fail instead of wait.
void Drain(int fd) {
    char sink[64];
    while (read(fd, sink, sizeof(sink)) > 0) {
    }
}

} // namespace

std::string LngDriver::SocketPath(const std::string& root) {
    return SimPaths::Dir(root) + "/ipod.sock";
}

LngDriver::LngDriver(bool fromSimulator) : m_fromSimulator(fromSimulator) {
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

LngDriver::~LngDriver() {
    Attach(-1);
    for (int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

void LngDriver::Attach(int fd) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
}

bool LngDriver::IsOpen() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_context != 0;
}

DWORD LngDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> lock(m_lock);
    // 0 is the failure answer; contexts count from 1.
    if (m_context != 0)
        return 0;
    // Each USB connection is a socket of its own: the one of an iPod pulled before is done.
    if (m_fromSimulator) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = UnixSocket::Connect(SocketPath(Config().root));
    }
    if (m_fd < 0)
        return 0;
    // The iPod's USB audio, whose state the simulator keeps under the root.
    if (m_fromSimulator)
        IpodUsbAudio::Register([root = Config().root] { return IpodUsbAudio::ReadState(root); });
    // A wake byte left by an earlier Close would make every poll in Read return at once, and its
    // loop would spin.
    Drain(m_wake[0]);
    m_context = m_nextContext++;
    return m_context;
}

BOOL LngDriver::Close(DWORD openContext) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (openContext != m_context)
        return FALSE;
    // Cleared before the wake byte is written, so the reader that wakes finds its context gone.
    // The socket itself stays attached.
    m_context = 0;
    if (m_fromSimulator)
        IpodUsbAudio::Unregister();
    const char one = 1;
    if (write(m_wake[1], &one, 1) < 0) {
        // The pipe is full: a wake-up is pending already.
    }
    return TRUE;
}

DWORD LngDriver::Read(DWORD openContext, void* buffer, DWORD size) {
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (openContext != m_context || m_fd < 0)
            return kFailed;
        // Copied so that poll can wait without the lock, which Close needs.
        fd = m_fd;
    }
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return kFailed;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        // While poll waited, the handle may have been closed or another socket attached, so both
        // are checked again before the descriptor is used.
        if (openContext != m_context || fd != m_fd)
            return kFailed;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        // The lock is held here, so the call must not block.
        const ssize_t got = recv(fd, buffer, size < kMaxRead ? size : kMaxRead, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // A socket error reads as 0 bytes, the same as an iPod that was pulled.
        return got < 0 ? 0 : static_cast<DWORD>(got);
    }
}

DWORD LngDriver::Write(DWORD openContext, const void* buffer, DWORD size) {
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (openContext != m_context || m_fd < 0)
            return kFailed;
        fd = m_fd;
    }
    const auto* p = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < size) {
        // send may take only part, so the loop goes on from done. MSG_NOSIGNAL turns a closed far
        // end into an error instead of a SIGPIPE.
        const ssize_t n = send(fd, p + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return kFailed;
        done += static_cast<DWORD>(n);
    }
    return done;
}

BOOL LngDriver::IoControl(DWORD openContext, DWORD code, void*, DWORD, void*, DWORD, DWORD* returned) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (returned)
        *returned = 0;
    if (openContext != m_context)
        return FALSE;
    // Only the code is kept; the control has no other effect and returns no bytes.
    m_controls.push_back(code);
    return TRUE;
}

std::vector<DWORD> LngDriver::Controls() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_controls;
}

} // namespace velmora::sim
