#include "QuitTimer.h"

#include <cmath>

#include "velmora/Clock.h"
#include "windebug.h"
#include "winuser.h"

namespace velmora {
namespace {

BOOL CALLBACK PostClose(HWND hwnd, LPARAM) {
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

QuitTimer::QuitTimer() : QuitTimer(CloseAllTopLevelWindows) {}

QuitTimer::QuitTimer(std::function<void()> action) : action_(std::move(action)) {
    listener_ = Clock::AddWakeListener([this] {
        std::lock_guard<std::mutex> g(lock_);
        wake_.notify_all();
    });
}

QuitTimer::~QuitTimer() {
    Cancel();
    Clock::RemoveWakeListener(listener_);
}

void QuitTimer::Arm(double seconds) {
    Cancel();
    uint64_t deadline = Clock::NowMs() + static_cast<uint64_t>(std::llround(seconds * 1000.0));
    std::lock_guard<std::mutex> g(lock_);
    cancelled_ = false;
    fired_ = false;
    thread_ = std::thread([this, deadline] {
        std::unique_lock<std::mutex> l(lock_);
        if (Clock::WaitUntil(l, wake_, deadline, [this] { return cancelled_; }))
            return;
        fired_ = true;
        l.unlock();
        OutputDebugStringA("quit-after: time is up, closing the shell\n");
        action_();
    });
}

void QuitTimer::Cancel() {
    {
        std::lock_guard<std::mutex> g(lock_);
        cancelled_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
}

bool QuitTimer::Fired() const {
    std::lock_guard<std::mutex> g(lock_);
    return fired_;
}

void QuitTimer::CloseAllTopLevelWindows() {
    EnumWindows(PostClose, 0);
}

} // namespace velmora
