/*
 * Turns SIGTERM and SIGINT into a call on an ordinary thread. The handler only writes the signal's
 * number to a pipe; Watch reads it there and calls onSignal_. The destructor puts the old handlers
 * back, then sends a zero byte, which is no signal's number, to end the thread.
 */
#include "QuitSignal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {
namespace {

int g_writeEnd = -1; // the one watcher's pipe, as the handler sees it

} // namespace

QuitSignal::QuitSignal(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    // With another watcher in place, or without a pipe, no thread starts, and the destructor takes
    // that as nothing to undo.
    if (g_writeEnd >= 0 || pipe2(pipe_, O_CLOEXEC) != 0)
        return;
    g_writeEnd = pipe_[1];
    struct sigaction sa {};
    sa.sa_handler = Handle;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, &oldTerm_);
    sigaction(SIGINT, &sa, &oldInt_);
    thread_ = std::thread([this] { Watch(); });
}

QuitSignal::~QuitSignal() {
    if (!thread_.joinable())
        return;
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGINT, &oldInt_, nullptr);
    char stop = 0;
    while (write(pipe_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    // The thread must be done reading before the pipe is closed.
    thread_.join();
    g_writeEnd = -1;
    close(pipe_[0]);
    close(pipe_[1]);
}

void QuitSignal::Handle(int sig) {
    // The write may change errno under the code that the signal interrupted.
    int saved = errno;
    char byte = static_cast<char>(sig);
    if (g_writeEnd >= 0)
        (void)!write(g_writeEnd, &byte, 1);
    errno = saved;
}

void QuitSignal::Watch() {
    for (;;) {
        char sig = 0;
        ssize_t n = read(pipe_[0], &sig, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || sig == 0)
            return;
        // Both signals share one count: SIGINT after SIGTERM is already the second request.
        if (++received_ > 1) {
            std::signal(sig, SIG_DFL); // asked again: the orderly close is stuck, so end at once
            raise(sig);
            return;
        }
        onSignal_(sig);
    }
}

} // namespace velmora
