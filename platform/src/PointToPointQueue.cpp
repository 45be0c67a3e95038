/*
 * Carries messages between processes over Unix datagram sockets, one datagram per message, so
 * boundaries are kept. The reading end binds an abstract address derived from the queue's name;
 * the writing end stores that address and names it on each send, so it can be opened before a
 * reader exists. Receive waits on the socket and on an eventfd together, which lets OnClose end a
 * wait from another thread.
 */
#include "PointToPointQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "KernelSegment.h"
#include "msgqueue.h"
#include "velmora/PlatformConfig.h"
#include "winstring.h"

namespace velmora {

namespace {

sockaddr_un Address(const std::string& name, socklen_t* length) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Leaves room for the leading NUL. The length given back covers only the bytes used, because
    // in an abstract address trailing zeros would count as part of the name.
    size_t n = std::min(name.size(), sizeof a.sun_path - 1);
    std::memcpy(a.sun_path + 1, name.data(), n); // abstract: a leading NUL
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
    return a;
}

// Whether the datagram in msg came from a process of our own user.
bool FromOurUser(msghdr* msg) {
    for (cmsghdr* c = CMSG_FIRSTHDR(msg); c; c = CMSG_NXTHDR(msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
            ucred cred;
            // Copied out because control data need not be aligned for the struct. A datagram
            // without credentials is treated as foreign.
            std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
            return cred.uid == getuid();
        }
    return false;
}

} // namespace

PointToPointQueue::~PointToPointQueue() {
    if (fd_ >= 0)
        close(fd_);
    if (wake_ >= 0)
        close(wake_);
}

// Both ends must arrive at the same text, so the configured root has to be in place before a queue
// is opened. Slashes of either kind become '_'.
std::string PointToPointQueue::SocketName(const std::u16string& name) {
    std::string n = Utf16ToUtf8(name);
    for (char& c : n)
        if (c == '/' || c == '\\')
            c = '_';
    return KernelSegment::NamespaceOf(Config().root) + "-msgq-" + n;
}

std::shared_ptr<PointToPointQueue> PointToPointQueue::Open(const std::u16string& name, DWORD maxMessage,
                                                           bool read, bool allowBroken, DWORD* error) {
    auto q = std::make_shared<PointToPointQueue>();
    q->read_ = read;
    q->allowBroken_ = allowBroken;
    q->maxMessage_ = maxMessage;
    q->address_ = SocketName(name);
    q->fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    q->wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (q->fd_ < 0 || q->wake_ < 0) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    // Asks for room for about 16 full messages: a limit of 512 gives 12288 bytes. The result is
    // not checked, as the kernel may grant another size.
    int size = static_cast<int>(maxMessage) * 16 + 4096;
    setsockopt(q->fd_, SOL_SOCKET, read ? SO_RCVBUF : SO_SNDBUF, &size, sizeof size);
    if (read) {
        int on = 1;
        // Turned on before bind, so no datagram can arrive without the credentials that
        // FromOurUser looks for.
        setsockopt(q->fd_, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
        socklen_t length = 0;
        sockaddr_un a = Address(q->address_, &length);
        // The address doubles as the lock on the name: a second reader gets ERROR_ALREADY_EXISTS.
        // Returning drops q, whose destructor closes both descriptors.
        if (bind(q->fd_, reinterpret_cast<sockaddr*>(&a), length) != 0) {
            *error = errno == EADDRINUSE ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED;
            return nullptr;
        }
    }
    return q;
}

void PointToPointQueue::OnClose() {
    // Set before the wake-up, so a woken Receive finds it. Receive does not drain the eventfd, so
    // later waits end at once too.
    closed_ = true;
    uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
}

bool PointToPointQueue::WaitReadable(DWORD timeoutMs) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    int wait = timeoutMs == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(timeoutMs, 0x7fffffff));
    for (;;) {
        int rc = poll(fds, 2, wait);
        // The wake-up wins over waiting data, and false also covers a timeout, so Receive looks at
        // closed_ to tell them apart.
        if (rc >= 0)
            return rc > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & POLLIN);
        if (errno != EINTR)
            return false;
    }
}

DWORD PointToPointQueue::Receive(void* buffer, DWORD size, DWORD* received, DWORD timeoutMs) {
    if (!read_)
        return ERROR_ACCESS_DENIED;
    // The extra byte keeps the buffer non-empty even for a limit of 0.
    std::vector<char> data(maxMessage_ + 1);
    for (;;) {
        if (closed_)
            return ERROR_INVALID_HANDLE;
        if (!WaitReadable(timeoutMs))
            return closed_ ? ERROR_INVALID_HANDLE : ERROR_TIMEOUT;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        iovec io{data.data(), data.size()};
        msghdr msg{};
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // MSG_TRUNC returns the datagram's real length even if it did not fit, so 600 bytes
        // against a limit of 512 are noticed below. MSG_DONTWAIT covers another reader taking the
        // datagram after the poll: the loop then waits again.
        ssize_t n = recvmsg(fd_, &msg, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return ERROR_INVALID_HANDLE;
        }
        // Messages from other users are dropped silently and the wait goes on.
        if (!FromOurUser(&msg))
            continue;
        if (static_cast<size_t>(n) > maxMessage_ || static_cast<DWORD>(n) > size)
            return ERROR_INSUFFICIENT_BUFFER;
        std::memcpy(buffer, data.data(), static_cast<size_t>(n));
        *received = static_cast<DWORD>(n);
        return 0;
    }
}

DWORD PointToPointQueue::Send(const void* data, DWORD size) {
    if (read_)
        return ERROR_ACCESS_DENIED;
    if (closed_)
        return ERROR_INVALID_HANDLE;
    if (size > maxMessage_)
        return ERROR_INSUFFICIENT_BUFFER;
    socklen_t length = 0;
    sockaddr_un a = Address(address_, &length);
    for (;;) {
        ssize_t n = sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), length);
        if (n >= 0)
            return 0;
        if (errno == EINTR)
            continue;
        // No reader is bound to the address. With allowBroken_ the message is discarded and still
        // counts as sent.
        if (errno == ECONNREFUSED || errno == ENOENT)
            return allowBroken_ ? 0 : ERROR_PIPE_NOT_CONNECTED;
        if (errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, -1);
            continue;
        }
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

} // namespace velmora
