#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

int RegularFile::Open(int folder, const std::string& name, int flags, mode_t mode) {
    if (name.empty()) {
        errno = EISDIR; // the root itself
        return -1;
    }
    // Non-blocking, so that a FIFO is refused instead of waiting for a writer.
    int fd = openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == ENXIO) // a FIFO without a reader
            errno = EACCES;
        return -1;
    }
    struct stat st;
    int err = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    if (err) {
        close(fd);
        errno = err;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace velmora
