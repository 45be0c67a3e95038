// SIGTERM and SIGINT: the shell is asked to close in order, as when --quit-after's time is up,
// instead of dying with its settings unsaved.
#pragma once

#include <csignal>
#include <functional>
#include <thread>

namespace velmora {

class QuitSignal {
public:
    // onSignal runs on the watcher's own thread for the first signal; a second one ends the program.
    explicit QuitSignal(std::function<void(int)> onSignal);
    // The handlers from before come back.
    ~QuitSignal();
    QuitSignal(const QuitSignal&) = delete;
    QuitSignal& operator=(const QuitSignal&) = delete;

    bool Watching() const { return thread_.joinable(); }

private:
    static void Handle(int sig);
    void Watch();

    std::function<void(int)> onSignal_;
    int pipe_[2] = {-1, -1};
    struct sigaction oldTerm_ {};
    struct sigaction oldInt_ {};
    int received_ = 0;
    std::thread thread_;
};

} // namespace velmora
