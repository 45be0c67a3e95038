/*
 * Connect opens the socket and starts a reader thread, which decodes incoming bytes and passes
 * frames to the sink. Send writes from any thread under a lock. Close wakes the reader through a
 * pipe and joins it, so it must not be called from the sink.
 */
#include "sim/stack/PhoneSocketClient.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "sim/bt/PhoneFrameDecoder.h"

namespace velmora::sim {

PhoneSocketClient::~PhoneSocketClient() {
    Close();
}

bool PhoneSocketClient::Connect(const std::string& path, Sink sink) {
    if (IsConnected())
        return true;
    // A reader that ended by itself leaves its descriptors and thread behind; they are cleared
    // before new ones are made.
    Close();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for its closing zero as well.
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_alive = true;
    m_reader = std::thread([this, sink = std::move(sink)] { ReadLoop(sink); });
    return true;
}

bool PhoneSocketClient::Send(const PhoneFrame& frame) {
    std::vector<uint8_t> bytes = frame.Encode();
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_fd < 0 || bytes.empty())
        return false;
    // send may take part of the bytes, so the loop goes on from where it stopped.
    size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = send(m_fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

void PhoneSocketClient::ReadLoop(Sink sink) {
    // Clears m_alive on whichever return ends the loop.
    struct Gone {
        std::atomic<bool>& alive;
        ~Gone() { alive = false; }
    } gone{m_alive};
    PhoneFrameDecoder decoder;
    uint8_t buffer[16384];
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the simulator went: the phones are out of range
        decoder.Feed(buffer, static_cast<size_t>(n), sink);
    }
}

void PhoneSocketClient::Close() {
    if (m_fd < 0)
        return;
    if (write(m_wake[1], "x", 1) < 0) {
        // the reader ends with the socket's shutdown below all the same
    }
    shutdown(m_fd, SHUT_RDWR);
    if (m_reader.joinable())
        m_reader.join();
    // Locked so that no Send uses a closed descriptor. The shutdown comes before the lock, so a
    // Send blocked on the socket ends and lets go.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    close(m_fd);
    close(m_wake[0]);
    close(m_wake[1]);
    m_fd = -1;
    m_wake[0] = m_wake[1] = -1;
}

} // namespace velmora::sim
