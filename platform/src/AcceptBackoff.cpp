/*
 * Sorts accept() errors into retry at once, stop, or wait with a doubling delay; a success clears
 * the run of failures.
 */
#include "AcceptBackoff.h"

#include <algorithm>
#include <cerrno>

namespace velmora {

int AcceptBackoff::AfterError(int err) {
    switch (err) {
    case EINTR:
    case EAGAIN:
    case ECONNABORTED:
    case EPROTO:
    case EPERM:
        return 0;
    case EBADF:
    case EINVAL:
    case ENOTSOCK:
    case EOPNOTSUPP:
    case EFAULT:
        return Stop;
    default: // EMFILE, ENFILE, ENOBUFS, ENOMEM, and whatever else may last
        ++failures_;
        // Waits run 10, 20, 40 and so on to 640 ms, then stay at 1000.
        waitMs_ = waitMs_ == 0 ? FirstMs : std::min(waitMs_ * 2, MaxMs);
        return waitMs_;
    }
}

int AcceptBackoff::AfterSuccess() {
    int failures = failures_;
    failures_ = 0;
    waitMs_ = 0;
    return failures;
}

} // namespace velmora
