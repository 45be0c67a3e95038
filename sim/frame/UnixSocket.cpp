/*
 * Opens stream sockets named by a file path; both calls hand the descriptor to the caller, who
 * must close it, and close it themselves on failure.
 */
#include "sim/frame/UnixSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::sim {

namespace {

bool Address(const std::string& path, sockaddr_un* addr) {
    *addr = {};
    addr->sun_family = AF_UNIX;
    // The comparison keeps a byte for the terminating zero: with Linux's 108-byte sun_path the
    // longest path is 107 characters.
    if (path.size() >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

int UnixSocket::Listen(const std::string& path, int backlog, std::string* error) {
    sockaddr_un addr;
    if (!Address(path, &addr)) {
        *error = path + ": path too long for a socket";
        return -1;
    }
    // bind fails with EADDRINUSE when the path exists, even if it is only a leftover of a run that
    // has ended.
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd, backlog) != 0) {
        *error = path + ": " + std::strerror(errno);
        // The message is built before this, as close may change errno.
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

int UnixSocket::Connect(const std::string& path) {
    sockaddr_un addr;
    if (!Address(path, &addr))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

} // namespace velmora::sim
