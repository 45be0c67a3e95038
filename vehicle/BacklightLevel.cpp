/*
 * Writes a backlight level to the driver and then tells one window about it. Both public functions
 * share a single state behind one mutex. The device call runs under that lock, so levels reach the
 * driver in the order in which callers obtain it, while the message goes out after the lock is
 * released.
 */
#include "BacklightLevel.h"

#include <mutex>

namespace {

struct BacklightState {
    std::mutex lock;
    HANDLE device = INVALID_HANDLE_VALUE;
    int lastNotified = -1;
    // -1 lies outside the level range, so the first valid level is not skipped.
    int lastApplied = -1;
    HWND notifyWindow = nullptr;
};

// Built on the first call, so it can be used even while other static objects are being
// initialised.
BacklightState& State() {
    static BacklightState state;
    return state;
}

// Held for the rest of the process once open.
bool OpenDevice(BacklightState& s) {
    if (s.device == INVALID_HANDLE_VALUE)
        s.device = CreateFileW(u"bkl1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, 0, nullptr);
    return s.device != INVALID_HANDLE_VALUE;
}

} // namespace

void SetBacklightNotifyWindow(HWND hWnd) {
    BacklightState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.notifyWindow = hWnd;
}

void SetBacklightLevel(int level, BOOL bForce, BOOL bNotify) {
    BacklightState& s = State();
    HWND notify = nullptr;
    {
        // With 80 notified and then 30 set silently, lastNotified is 80 and lastApplied 30, so a
        // following 80 still goes through.
        std::lock_guard<std::mutex> g(s.lock);
        // A level set without notice since the last notified one must not hide a later change back.
        if (!bForce && level == s.lastNotified && level == s.lastApplied)
            return;
        if (!OpenDevice(s))
            return;
        auto value = static_cast<DWORD>(level);
        DWORD returned = 0;
        if (!DeviceIoControl(s.device, IOCTL_BACKLIGHT_SET, &value, sizeof(value), nullptr, 0, &returned,
                             nullptr)) {
            NKDbgPrintfW(u"Failed DeviceIoControl IOCTL_BACKLIGHT_SET -- error = 0x%x\r\n", GetLastError());
            return;
        }
        s.lastApplied = level;
        if (!bNotify)
            return;
        // Recorded even if no window is set; a window registered later is not told of this level.
        s.lastNotified = level;
        notify = s.notifyWindow;
    }
    // SendMessage waits for the window's handler. Sent under the lock, it would deadlock if that
    // handler set the level again.
    if (notify)
        SendMessage(notify, kBacklightChangedMessage, static_cast<WPARAM>(level), 0);
}
