// A client program's one top-level window on the thread that runs it: made, pumped until it is asked
// to close (from any thread), then destroyed.
#pragma once

#include <atomic>

#include "windows.h"

namespace velmora::sim {

class ClientWindow {
public:
    // A window of the class (registered with proc) and title, hidden, at 0,0.
    bool Create(const WCHAR* windowClass, const WCHAR* title, WNDPROC proc, int width, int height);
    // The window's messages until Close; then the window goes.
    void Pump();
    void Close();
    HWND Get() const { return m_hwnd; }

private:
    std::atomic<HWND> m_hwnd{nullptr};
};

} // namespace velmora::sim
