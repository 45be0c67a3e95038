/*
 * Owns a file descriptor, closing it on destruction or when another is moved in, with helpers that
 * read or name a descriptor without closing it.
 */
#include "HostFd.h"

#include <unistd.h>

#include <cerrno>

namespace velmora {

HostFd::~HostFd() {
    if (m_fd >= 0)
        close(m_fd);
}

HostFd& HostFd::operator=(HostFd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        // Release leaves the other at -1, so its destructor does not close the descriptor taken
        // here.
        m_fd = other.Release();
    }
    return *this;
}

int HostFd::Release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool HostFd::ReadFile(int fd, size_t limit, std::vector<unsigned char>* bytes) {
    bytes->clear();
    unsigned char chunk[65536];
    for (off_t at = 0;;) {
        // pread takes its own position, so the descriptor's offset neither matters nor moves.
        ssize_t n = pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR)
            continue;
        // On failure, bytes may still hold the chunks read so far.
        if (n < 0 || bytes->size() + static_cast<size_t>(n) > limit)
            return false;
        if (n == 0)
            return true;
        bytes->insert(bytes->end(), chunk, chunk + n);
        at += n;
    }
}

std::string HostFd::PathOf(int fd, const std::string& name) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    return name.empty() ? path : path + "/" + name;
}

} // namespace velmora
