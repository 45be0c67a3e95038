#include "RenderDriverGL.h"

CRenderDriverGL::CRenderDriverGL() = default;

CRenderDriverGL::~CRenderDriverGL() {
    StopRenderThread();
}

BOOL CRenderDriverGL::Start(HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                            int nCmdShow, int nPriority) {
    if (m_hRenderThread != INVALID_HANDLE_VALUE)
        return FALSE;
    m_hWnd = hWnd;
    m_hInstance = hInstance;
    m_hPrevInstance = hPrevInstance;
    m_lpCmdLine = lpCmdLine;
    m_nCmdShow = nCmdShow;
    m_hFrameEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_hFrameEvent)
        return FALSE;
    HANDLE hThread = CreateThread(nullptr, 0, GUIRenderThreadProc, this, 0, &m_dwRenderThreadId);
    if (!hThread) {
        CloseHandle(m_hFrameEvent);
        m_hFrameEvent = nullptr;
        return FALSE;
    }
    m_hRenderThread = hThread;
    CeSetThreadPriority(m_hRenderThread, nPriority);
    return TRUE;
}

BOOL CRenderDriverGL::OnTouchDown(const TouchPoint& /*pt*/) {
    RequestFrameLimited();
    return FALSE;
}

BOOL CRenderDriverGL::OnTouchUp(const TouchPoint& /*pt*/) {
    RequestFrame();
    return FALSE;
}

BOOL CRenderDriverGL::OnTouchMove(const TouchPoint& /*pt*/) {
    Invalidate();
    return FALSE;
}

void CRenderDriverGL::Invalidate() {
    SignalFrame();
}

void CRenderDriverGL::RequestFrameLimited() {
    m_bFrameLimiter = TRUE;
    SignalFrame();
}

void CRenderDriverGL::RequestFrame() {
    m_bFrameLimiter = FALSE;
    SignalFrame();
}

void CRenderDriverGL::SetFrameTimeout(int ms) {
    // The new value is in place before the thread wakes, so its next wait already uses it.
    DWORD dwOld = m_dwFrameTimeout.exchange(static_cast<DWORD>(ms));
    if (dwOld != static_cast<DWORD>(ms))
        SignalFrame();
}

void CRenderDriverGL::ResumeUI() {
    {
        std::lock_guard<std::mutex> guard(m_lockSuspend);
        if (m_bResumed)
            return;
        ResumeThread(m_hRenderThread);
        m_bResumed = TRUE;
    }
    OutputDebugString(u"UI Resumed.\n");
    SignalFrame();
}

void CRenderDriverGL::SuspendUI() {
    {
        std::lock_guard<std::mutex> guard(m_lockSuspend);
        if (!m_bResumed)
            return;
        SuspendThread(m_hRenderThread);
        m_bResumed = FALSE;
    }
    OutputDebugString(u"UI Suspended.\n");
}

void CRenderDriverGL::EnableSwap(BOOL bEnable) {
    m_bSwapEnabled = bEnable;
    NKDbgPrintfW(u"EnableSwap.%d\n", bEnable);
    if (bEnable)
        ResumeUI();
    else
        SuspendUI();
}

void CRenderDriverGL::StopRenderThread() {
    if (m_hRenderThread != INVALID_HANDLE_VALUE) {
        m_bRunning = FALSE;
        m_dwFrameTimeout = 0;
        {
            // A suspended thread would never see the signal.
            std::lock_guard<std::mutex> guard(m_lockSuspend);
            DWORD dwPrevious;
            do {
                dwPrevious = ResumeThread(m_hRenderThread);
            } while (dwPrevious > 1 && dwPrevious != 0xFFFFFFFFu);
            m_bResumed = TRUE;
        }
        SignalFrame();
        WaitForSingleObject(m_hRenderThread, INFINITE);
        CloseHandle(m_hRenderThread);
        m_hRenderThread = INVALID_HANDLE_VALUE;
    }
    if (m_hFrameEvent) {
        CloseHandle(m_hFrameEvent);
        m_hFrameEvent = nullptr;
    }
}

void CRenderDriverGL::SignalFrame() {
    if (m_hFrameEvent)
        SetEvent(m_hFrameEvent);
}

DWORD WINAPI GUIRenderThreadProc(LPVOID lpParameter) {
    CRenderDriverGL* pDriver = static_cast<CRenderDriverGL*>(lpParameter);
    DWORD dwLast = 0;
    for (;;) {
        // A signal and a time-out are treated alike.
        WaitForSingleObject(pDriver->m_hFrameEvent, pDriver->m_dwFrameTimeout);
        DWORD dwNow = GetTickCount();
        if (!pDriver->m_bRunning)
            return 0;
        if (pDriver->m_bFrameLimiter && dwNow - dwLast <= CRenderDriverGL::kLimiterGapMs) {
            // Dropped: the next signal or time-out brings the frame.
            ++pDriver->m_dwRenderWakeCount;
            continue;
        }
        dwLast = dwNow;
        if (!InvalidateRect(pDriver->m_hWnd, nullptr, FALSE)) {
            OutputDebugString(u"---QUIT GUIRenderThreadProc!\r\n");
            ++pDriver->m_dwRenderWakeCount;
            return 0;
        }
        ++pDriver->m_dwRenderWakeCount;
    }
}
