// An open descriptor of a host file or folder, closed with its owner.
#pragma once

#include <string>

namespace velmora {

class HostFd {
public:
    HostFd() = default;
    explicit HostFd(int fd) : m_fd(fd) {}
    ~HostFd();
    HostFd(HostFd&& other) noexcept : m_fd(other.Release()) {}
    HostFd& operator=(HostFd&& other) noexcept;
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release();

    // A path the kernel resolves to exactly the entry fd holds open (with name: that entry of the folder
    // fd holds), for the calls that take no descriptor.
    static std::string PathOf(int fd, const std::string& name = {});

private:
    int m_fd = -1;
};

} // namespace velmora
