/*
 * Repeats send until the whole frame is out, since a stream socket may take only part of it.
 */
#include "sim/aa/AaSocketWrite.h"

#include <cerrno>
#include <sys/socket.h>

namespace velmora::sim {

bool AaSocketWrite::All(int fd, const std::vector<uint8_t>& bytes) {
    if (fd < 0 || bytes.empty())
        return false;
    for (size_t at = 0; at < bytes.size();) {
        // MSG_NOSIGNAL makes a vanished peer an error return; otherwise SIGPIPE would by default
        // end the process.
        ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

} // namespace velmora::sim
