/*
 * Connects the phones to the host stack over a Unix socket, all from the callbacks of one
 * PollLoop. Bytes from a client go through its decoder to OnFrame, which hands each frame to the
 * phone it is addressed to and sends the phone's answer. A timer drives Tick, which collects the
 * audio due from the phones. Everything outgoing passes through Send, which queues it for every
 * connected client, and Flush, which writes as much as the socket takes.
 */
#include "sim/phone/PhoneServer.h"

#include "sim/frame/UnixSocket.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::sim {

PhoneServer::~PhoneServer() {
    Close();
}

bool PhoneServer::Listen(const std::string& path, std::string* error) {
    m_listen = UnixSocket::Listen(path, 4, error);
    if (m_listen < 0)
        return false;
    m_path = path;
    m_loop.Watch(m_listen, POLLIN, [this](short) { Accept(); });
    m_timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    // Without a timer the socket still works and Listen succeeds, but Tick does not run, so no
    // audio is sent.
    if (m_timer >= 0) {
        // The interval and the first expiry are both 10 * 1000000 ns, that is 10 ms. A first
        // expiry of zero would leave the timer disarmed.
        const itimerspec every{{0, kTickMs * 1000000L}, {0, kTickMs * 1000000L}};
        timerfd_settime(m_timer, 0, &every, nullptr);
        m_loop.Watch(m_timer, POLLIN, [this](short) { Tick(); });
    }
    return true;
}

// Can be called again, as the destructor does: closed descriptors are set to -1 and skipped.
void PhoneServer::Close() {
    // Drop erases the entry, so the loop takes the first one anew each time instead of stepping an
    // iterator.
    while (!m_clients.empty())
        Drop(m_clients.begin()->first);
    if (m_timer >= 0) {
        m_loop.Unwatch(m_timer);
        close(m_timer);
        m_timer = -1;
    }
    if (m_listen >= 0) {
        m_loop.Unwatch(m_listen);
        close(m_listen);
        unlink(m_path.c_str());
        m_listen = -1;
    }
}

bool PhoneServer::Add(std::unique_ptr<SimPhone> phone) {
    const PhoneAddress address = phone->Address();
    return m_phones.emplace(address, std::move(phone)).second;
}

bool PhoneServer::Remove(const PhoneAddress& address) {
    return m_phones.erase(address) != 0;
}

SimPhone* PhoneServer::Find(const PhoneAddress& address) {
    auto it = m_phones.find(address);
    return it == m_phones.end() ? nullptr : it->second.get();
}

void PhoneServer::Accept() {
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    // Creates the client's entry before its events are watched, since OnClient ignores a
    // descriptor without one.
    m_clients[fd];
    m_loop.Watch(fd, POLLIN, [this, fd](short revents) { OnClient(fd, revents); });
}

void PhoneServer::OnClient(int fd, short revents) {
    auto it = m_clients.find(fd);
    if (it == m_clients.end())
        return;
    if (revents & POLLOUT)
        Flush(fd, it->second);
    if (!(revents & (POLLIN | POLLHUP | POLLERR)))
        return;
    uint8_t buffer[16384];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        // End of stream or a real error. Drop erases the entry that it points to, so nothing may
        // use it afterwards.
        Drop(fd);
        return;
    }
    it->second.decoder.Feed(buffer, static_cast<size_t>(n), [this](const PhoneFrame& f) { OnFrame(f); });
}

void PhoneServer::OnFrame(const PhoneFrame& frame) {
    // An inquiry is for all phones, so it is handled before the address is looked up.
    // "inquiry-end" has to follow the last phone found.
    if (frame.kind == PhoneFrameKind::Control && frame.PayloadText() == "inquiry") {
        for (const auto& [address, phone] : m_phones)
            Send(phone->Found());
        Send({PhoneFrame::Text(PhoneFrameKind::Control, {}, "inquiry-end")});
        return;
    }
    SimPhone* phone = Find(frame.address);
    if (!phone)
        return; // out of range: the stack times out
    if (frame.kind == PhoneFrameKind::Control)
        Send(phone->Handle(frame.PayloadText()));
    else if (frame.kind == PhoneFrameKind::SppData)
        phone->ReceiveSpp(frame.payload);
    else if (frame.kind == PhoneFrameKind::ScoAudio)
        phone->ReceiveSco(frame.payload);
}

uint64_t PhoneServer::NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PhoneServer::Tick() {
    uint64_t expirations = 0;
    // Reading resets the timer's count; unread, it would keep the descriptor ready and wake the
    // loop at once. The count itself is not needed, because the phones go by the time and catch up
    // after a late tick.
    if (read(m_timer, &expirations, sizeof expirations) < 0)
        return;
    const uint64_t now = NowMs();
    for (const auto& [address, phone] : m_phones) {
        SimPhone::Frames frames = phone->Tick(now);
        if (!frames.empty())
            Send(frames);
    }
}

// With no client connected the frames are lost, not kept for a later one.
void PhoneServer::Send(const SimPhone::Frames& frames) {
    for (auto& [fd, client] : m_clients) {
        for (const auto& frame : frames) {
            auto bytes = frame.Encode();
            if (bytes.empty()) // over the frame limit: the phones cut what can be larger
                std::fprintf(stderr, "velmora-simd: a phone frame of %zu bytes is over the limit, not sent\n",
                             frame.payload.size());
            client.out.insert(client.out.end(), bytes.begin(), bytes.end());
        }
        Flush(fd, client);
    }
}

// Stops when the socket is full or fails, and keeps the rest in order. It must not drop the
// client, because Send calls it while walking through m_clients; a broken connection is dropped in
// OnClient.
void PhoneServer::Flush(int fd, Client& client) {
    while (!client.out.empty()) {
        ssize_t n = send(fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        client.out.erase(client.out.begin(), client.out.begin() + n);
    }
    // POLLOUT is asked for only while bytes wait, as a writable socket would otherwise wake the
    // loop all the time.
    m_loop.SetEvents(fd, client.out.empty() ? POLLIN : POLLIN | POLLOUT);
}

void PhoneServer::Drop(int fd) {
    // Unwatched before closing, because the system may give the same number to the next descriptor
    // opened.
    m_loop.Unwatch(fd);
    close(fd);
    m_clients.erase(fd);
}

} // namespace velmora::sim
