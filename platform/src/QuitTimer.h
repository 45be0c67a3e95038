// --quit-after: once the time is up, asks the shell to close in order.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora {

class QuitTimer {
public:
    // The default action posts WM_CLOSE to every top-level window.
    QuitTimer();
    explicit QuitTimer(std::function<void()> action);
    ~QuitTimer();
    QuitTimer(const QuitTimer&) = delete;
    QuitTimer& operator=(const QuitTimer&) = delete;

    // Runs the action once, seconds from now on the program's clock. A second Arm replaces the first.
    void Arm(double seconds);
    void Cancel();
    bool Fired() const;

    static void CloseAllTopLevelWindows();

private:
    std::function<void()> action_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool cancelled_ = false;
    bool fired_ = false;
    int listener_ = 0;
    std::thread thread_;
};

} // namespace velmora
