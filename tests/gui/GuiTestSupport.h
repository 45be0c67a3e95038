// Helpers for the render-driver tests: a driver with the pure operations filled in, a UI window that
// nobody paints (so invalidations stay visible), the debug log and a temporary data root.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gui/ButtonGL.h"
#include "gui/EGLDriverGL.h"
#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace guitest {

class TestDriver : public CEGLDriverGL {
public:
    BOOL IsOpenSRC() override { return FALSE; }
    void RenderFrame() override {}
    void OnMCUKey(WPARAM) override {}
    BOOL IsCurPanelReady() override { return TRUE; }
    BOOL InitGLState() override {
        calls.push_back("InitGLState");
        return TRUE;
    }
    void PostInitGLState() override { calls.push_back("PostInitGLState"); }

    // The render thread alone, without EGL.
    BOOL StartThread(HWND hWnd, int nPriority = 250) {
        return CRenderDriverGL::Start(hWnd, nullptr, nullptr, nullptr, SW_SHOW, nPriority);
    }
    BOOL StartAll(HWND hWnd) { return Start(hWnd, nullptr, nullptr, nullptr, SW_SHOW, 250); }

    DWORD Wakes() const { return m_dwRenderWakeCount; }
    HANDLE RenderThread() const { return m_hRenderThread; }
    HANDLE FrameEvent() const { return m_hFrameEvent; }
    BOOL SwapEnabled() const { return m_bSwapEnabled; }
    EGLContext Context() const { return m_eglContext; }
    EGLSurface Surface() const { return m_eglSurface; }
    EGLDisplay Display() const { return m_eglDisplay; }

    // Waits (real time, generously) until the render thread has dealt with n wake-ups.
    bool WaitForWakes(DWORD n) const {
        for (int i = 0; i < 20000; ++i) {
            if (Wakes() >= n)
                return Wakes() == n;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::vector<std::string> calls;
};

// A UI window on the calling thread. The test never pumps it, so its update region shows whether
// the render thread invalidated it.
class TestWindow {
public:
    explicit TestWindow(int width = 800, int height = 480) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"RenderDriverTestWindow";
        RegisterClass(&wc);
        m_hWnd = CreateWindowEx(0, u"RenderDriverTestWindow", u"Main UI Window", WS_POPUP, 0, 0, width,
                                height, nullptr, nullptr, nullptr, nullptr);
    }
    ~TestWindow() { Destroy(); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Get() const { return m_hWnd; }
    void Destroy() {
        if (m_hWnd)
            DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    // Whether the window was invalidated since the last call; validates it again.
    bool TakeInvalidation() const {
        bool invalid = GetUpdateRect(m_hWnd, nullptr, FALSE);
        ValidateRect(m_hWnd, nullptr);
        return invalid;
    }

private:
    HWND m_hWnd = nullptr;
};

class DebugLog {
public:
    DebugLog() {
        m_id = velmora::AddDebugHook([this](const std::string& s) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_text += s;
        });
    }
    ~DebugLog() { velmora::RemoveDebugHook(m_id); }
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    std::string Text() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }
    int Count(const std::string& piece) {
        std::string text = Text();
        int n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
            ++n;
        return n;
    }

private:
    std::mutex m_lock;
    std::string m_text;
    int m_id = 0;
};

// A data root of its own, removed afterwards.
class TempRoot {
public:
    TempRoot() {
        char tmpl[] = "/tmp/velmora-gui-XXXXXX";
        m_path = mkdtemp(tmpl);
        velmora::Config().root = m_path;
    }
    ~TempRoot() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    std::string Host(const std::string& relative) const { return m_path + "/" + relative; }
    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(Host(relative)); }
    std::vector<uint8_t> Read(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }

private:
    std::string m_path;
};

// Draws a captioned button with the shared text and deletes it: the text is left hanging from a
// control that is gone, as after a page's rows are rebuilt. Needs a current GL context.
inline void LeaveTextHangingFromADeletedButton(CTextGL& text) {
    CButtonGL button;
    button.SetTextObject(&text);
    button.SetCaption(u"OK");
    button.Render();
}

// Waits (real time, generously) for a thread to end.
inline bool WaitForThreadEnd(HANDLE hThread) {
    for (int i = 0; i < 20000; ++i) {
        if (WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

inline uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

inline uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

} // namespace guitest
