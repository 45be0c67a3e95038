// Decides when the next frame is due. Frames are drawn on the GUI thread: a small render thread waits
// on the frame event with the time-out the last frame chose and invalidates the UI window, whose
// paint handler then calls RenderFrame.
#pragma once

#include <atomic>
#include <mutex>

#include "TouchPoint.h"
#include "windows.h"

class CRenderDriverGL {
public:
    // Closer than this to the last frame, a wake-up is dropped while the limiter is on.
    static constexpr DWORD kLimiterGapMs = 16;
    static constexpr DWORD kDefaultFrameTimeoutMs = 1000;

    CRenderDriverGL();
    CRenderDriverGL(const CRenderDriverGL&) = delete;
    CRenderDriverGL& operator=(const CRenderDriverGL&) = delete;

    // Stops the render thread and waits for it to end.
    virtual ~CRenderDriverGL();
    // Keeps the start-up values and starts the render thread at nPriority (0..255).
    virtual BOOL Start(HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                       int nCmdShow, int nPriority);
    // The virtual operations keep this order: the GUI controller's table follows it.
    virtual BOOL IsOpenSRC() = 0;
    // Draws one frame; called from the UI window's paint handler.
    virtual void RenderFrame() = 0;
    virtual void NoOperation4() {}
    virtual BOOL OnTouchDown(const TouchPoint& pt);
    virtual BOOL OnTouchUp(const TouchPoint& pt);
    virtual BOOL OnTouchMove(const TouchPoint& pt);
    virtual void OnGesture(WPARAM /*wParam*/, LPARAM /*lParam*/) {}
    // Event hooks of the GUI controller; each asks for a frame unless overridden.
    virtual void OnEventHook9() { Invalidate(); }
    virtual void OnEventHook10() { Invalidate(); }
    virtual DWORD QueryHook11() { return 0; }
    virtual void OnEventHook12() { Invalidate(); }
    virtual void OnEventHook13() { Invalidate(); }
    virtual void OnEventHook14() { Invalidate(); }
    virtual void OnEventHook15() { Invalidate(); }
    virtual void OnEventHook16() { Invalidate(); }
    virtual void OnEventHook17() { Invalidate(); }
    virtual void OnEventHook18() { Invalidate(); }
    virtual void OnEventHook19() { Invalidate(); }
    virtual void OnMCUKey(WPARAM wKey) = 0;
    virtual void NoOperation21() {}
    virtual void NoOperation22() {}
    virtual void OperateHomeWidget(UINT /*idWidget*/, UINT /*idControl*/, LPARAM /*idOperation*/,
                                   LPVOID /*pData*/) {}
    virtual BOOL IsCurPanelReady() = 0;

    // Asks for a frame.
    void Invalidate();
    // Asks for a frame, dropping requests that come within 16 ms of the last frame (a finger is down).
    void RequestFrameLimited();
    // Asks for a frame without the limiter.
    void RequestFrame();
    // The render thread's wait before the next frame; a changed value wakes it at once.
    void SetFrameTimeout(int ms);
    void ResumeUI();
    void SuspendUI();
    // Panels that hand the screen to another program switch drawing off and on with it.
    void EnableSwap(BOOL bEnable);
    BOOL GetRunFlag() const { return m_bResumed; }
    BOOL IsRenderBusy() const { return m_bLastFrameAnimating; }

protected:
    // Stops the render thread and waits for it; safe to call more than once.
    void StopRenderThread();

    HWND m_hWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    HANDLE m_hRenderThread = INVALID_HANDLE_VALUE;
    HANDLE m_hFrameEvent = nullptr;
    DWORD m_dwRenderThreadId = 0;
    // Read by the render thread, written by the GUI thread.
    std::atomic<DWORD> m_dwFrameTimeout{kDefaultFrameTimeoutMs};
    std::atomic<BOOL> m_bResumed{TRUE};
    std::atomic<BOOL> m_bSwapEnabled{TRUE};
    // The render thread ends at its next wake-up once this is 0.
    std::atomic<BOOL> m_bRunning{TRUE};
    // Written by the frame renderer after each frame.
    std::atomic<BOOL> m_bLastFrameAnimating{FALSE};
    std::atomic<BOOL> m_bFrameLimiter{FALSE};
    // Wake-ups the render thread has dealt with (framed or dropped); lets callers see it has caught up.
    std::atomic<DWORD> m_dwRenderWakeCount{0};

private:
    // Keeps a suspend and a resume from different threads in step with m_bResumed.
    std::mutex m_lockSuspend;

    friend DWORD WINAPI GUIRenderThreadProc(LPVOID lpParameter);
    void SignalFrame();
};

// The render thread; lpParameter is the driver.
DWORD WINAPI GUIRenderThreadProc(LPVOID lpParameter);
