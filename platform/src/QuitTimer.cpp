/*
 * Waits on a thread of its own until a deadline on the program's clock, then runs the action,
 * repeating it until it reports success or the timer is cancelled. Arm starts that thread, Run is
 * its body, and Cancel raises a flag under lock_, wakes the wait and joins. The listener
 * registered with Clock wakes the same condition variable.
 */
#include "QuitTimer.h"

#include <cmath>
#include <string>

#include "velmora/Clock.h"
#include "windebug.h"
#include "winuser.h"

namespace velmora {
namespace {

BOOL CALLBACK PostClose(HWND hwnd, LPARAM posted) {
    if (PostMessage(hwnd, WM_CLOSE, 0, 0))
        ++*reinterpret_cast<int*>(posted);
    return TRUE;
}

} // namespace

QuitTimer::QuitTimer() : QuitTimer(CloseAllTopLevelWindows) {}

QuitTimer::QuitTimer(Action action) : action_(std::move(action)) {
    listener_ = Clock::AddWakeListener([this] {
        std::lock_guard<std::mutex> g(lock_);
        wake_.notify_all();
    });
}

QuitTimer::~QuitTimer() {
    Cancel();
    Clock::RemoveWakeListener(listener_);
}

// The note is kept as a bare pointer and read only when the time is up, so its text must live that
// long.
void QuitTimer::Arm(double seconds, const char* note) {
    Cancel();
    uint64_t deadline = Clock::NowMs() + static_cast<uint64_t>(std::llround(seconds * 1000.0));
    std::lock_guard<std::mutex> g(lock_);
    cancelled_ = false;
    fired_ = false;
    thread_ = std::thread([this, deadline, note] { Run(deadline, note); });
}

void QuitTimer::Run(uint64_t deadline, const char* note) {
    std::unique_lock<std::mutex> l(lock_);
    if (Clock::WaitUntil(l, wake_, deadline, [this] { return cancelled_; }))
        return;
    fired_ = true;
    // Released before the action runs, so that Fired and Cancel can take the lock meanwhile.
    l.unlock();
    OutputDebugStringA((std::string(note) + "\n").c_str());
    while (!action_()) {
        l.lock();
        if (Clock::WaitUntil(l, wake_, Clock::NowMs() + RetryMs, [this] { return cancelled_; }))
            return;
        l.unlock();
    }
}

// Must not be called from the action, as the thread would then join itself.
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

bool QuitTimer::CloseAllTopLevelWindows() {
    int posted = 0;
    EnumWindows(PostClose, reinterpret_cast<LPARAM>(&posted));
    return posted > 0;
}

} // namespace velmora
