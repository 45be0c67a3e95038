// One window looked up under the window system's lock, which it holds for as long as it lives.
#pragma once

#include <memory>
#include <mutex>

#include "WindowSystem.h"

namespace velmora {

class LockedWindow {
public:
    // Sets ERROR_INVALID_WINDOW_HANDLE when hwnd names no window; the lock is held either way.
    explicit LockedWindow(HWND hwnd);

    explicit operator bool() const { return window_ != nullptr; }
    Window* operator->() const { return window_.get(); }
    Window& operator*() const { return *window_; }
    WindowSystem& System() const { return ws_; }

private:
    WindowSystem& ws_;
    std::lock_guard<std::mutex> guard_;
    std::shared_ptr<Window> window_;
};

} // namespace velmora
