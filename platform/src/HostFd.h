// An open descriptor of a host file or folder, closed with its owner.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

    // The bytes of the file fd holds, from its start to its end; false when there are more than limit or
    // it cannot be read.
    static bool ReadFile(int fd, size_t limit, std::vector<unsigned char>* bytes);
    // A path the kernel resolves to exactly the entry fd holds open (with name: that entry of the folder
    // fd holds), for the calls that take no descriptor.
    static std::string PathOf(int fd, const std::string& name = {});

private:
    int m_fd = -1;
};

} // namespace velmora
