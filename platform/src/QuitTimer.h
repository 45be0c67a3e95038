// --quit-after: once the time is up, asks the shell to close in order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora {

class QuitTimer {
public:
    // The action reports whether the close was taken; one that was not (the shell's window does not
    // exist yet on a slow start) is tried again every RetryMs until it is, or until Cancel.
    using Action = std::function<bool()>;
    static constexpr uint64_t RetryMs = 100;

    // The default action posts WM_CLOSE to every top-level window.
    QuitTimer();
    explicit QuitTimer(Action action);
    ~QuitTimer();
    QuitTimer(const QuitTimer&) = delete;
    QuitTimer& operator=(const QuitTimer&) = delete;

    // Runs the action once, seconds from now on the program's clock, logging note then. A second Arm
    // replaces the first.
    void Arm(double seconds, const char* note = "quit-after: time is up, closing the shell");
    void Cancel();
    bool Fired() const;

    // False when there was no top-level window to close.
    static bool CloseAllTopLevelWindows();

private:
    void Run(uint64_t deadline, const char* note);

    Action action_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool cancelled_ = false;
    bool fired_ = false;
    int listener_ = 0;
    std::thread thread_;
};

} // namespace velmora
