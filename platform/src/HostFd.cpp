#include "HostFd.h"

#include <unistd.h>

namespace velmora {

HostFd::~HostFd() {
    if (m_fd >= 0)
        close(m_fd);
}

HostFd& HostFd::operator=(HostFd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = other.Release();
    }
    return *this;
}

int HostFd::Release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

std::string HostFd::PathOf(int fd, const std::string& name) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    return name.empty() ? path : path + "/" + name;
}

} // namespace velmora
