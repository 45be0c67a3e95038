// The phone's projection in the shell: while the phone plays its video, a topmost full-screen window of
// the library's own thread shows the phone's picture (drawn as a stream, frame after frame, while the
// shell's swaps are stopped) and hands the touches on it to the phone as "touch down|move|up X Y".
// One per process; its picture lives as long as the process, since ending it would end the display
// the shell draws on too.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "windows.h"

namespace velmora::sim {

class AaProjectionWindow {
public:
    using TouchSink = std::function<void(const std::string& line)>;

    explicit AaProjectionWindow(TouchSink sink) : m_sink(std::move(sink)) {}
    ~AaProjectionWindow();
    AaProjectionWindow(const AaProjectionWindow&) = delete;
    AaProjectionWindow& operator=(const AaProjectionWindow&) = delete;

    void Show();
    void Hide();

    static constexpr const char16_t* kWindowClass = u"VelmoraAndroidAutoProjection";
    static constexpr UINT kFrameMs = 100;

private:
    enum : UINT { kShow = WM_USER + 1, kHide = WM_USER + 2 };
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Run();
    void Touch(const char* what, LPARAM lParam);

    TouchSink m_sink;
    std::mutex m_lock; // the thread's start
    std::thread m_thread;
    std::atomic<HWND> m_hwnd{nullptr};
    std::atomic<bool> m_ready{false};
    bool m_down = false;
};

} // namespace velmora::sim
