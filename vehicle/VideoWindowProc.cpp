// The video window's messages, the overlay shown and hidden, and the signal check of timer 129.
#include <cstdio>

#include "base/AppConfig.h"
#include "VideoWindow.h"

namespace {

CVideoWindow* s_pVideoWindow = nullptr; // the process's video window, set at WM_CREATE
// Stays -1 until a tap first leaves another mode, so a tap in full screen does nothing before
// that.
int s_nRememberedMode = -1;             // the mode a tap left for full screen

constexpr DWORD kTapMs = 30;

// The halves are cast to short to keep their sign: 0xFFFF becomes -1, a point just outside the
// window, not 65535.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void DumpRect(const RECT& r) {
    std::printf("APP:MSG:VIP: VIPDump RECT(0x%08x):(left: %d, top: %d, right: %d, bottom: %d)\r\n",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(&r)), static_cast<int>(r.left),
                static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
    std::fflush(stdout);
}

} // namespace

// Clears the pointer only if it still names this object, so a window registered later keeps
// receiving its messages.
void CVideoWindow::Forget(CVideoWindow* pWindow) {
    if (s_pVideoWindow == pWindow)
        s_pVideoWindow = nullptr;
}

// The object arrives as the creation parameter in WM_CREATE. Messages before that, and those after
// the pointer is cleared, go to DefWindowProc.
LRESULT CALLBACK CVideoWindow::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        s_pVideoWindow = static_cast<CVideoWindow*>(cs->lpCreateParams);
        return 0;
    }
    if (msg == WM_DESTROY) {
        if (s_pVideoWindow && s_pVideoWindow->m_hWnd == hWnd)
            s_pVideoWindow = nullptr;
        return 0;
    }
    if (!s_pVideoWindow)
        return DefWindowProc(hWnd, msg, wParam, lParam);
    return s_pVideoWindow->HandleMessage(hWnd, msg, wParam, lParam);
}

LRESULT CVideoWindow::HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the pair validates the update region; without it Windows would
        // keep sending WM_PAINT.
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // Made at the first erase and kept for the later ones.
        if (!m_hEraseBrush)
            m_hEraseBrush = CreateSolidBrush(RGB(8, 8, 8));
        RECT client;
        GetClientRect(hWnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, m_hEraseBrush);
        return 1;
    }
    case WM_SETCURSOR:
        SetCursor(nullptr);
        return TRUE;
    case WM_COMMAND:
        return 0;
    case WM_TIMER:
        if (wParam == kSignalTimer)
            CheckSignal();
        return 0;
    case WM_GESTURE:
        if (m_pfnOnGesture)
            m_pfnOnGesture(wParam, lParam, m_pGestureContext);
        return 0;
    case WM_LBUTTONDOWN:
        // OnButtonUp measures the length of the press from this tick.
        m_dwTouchDownTick = GetTickCount();
        if (m_pfnOnTouchDown)
            m_pfnOnTouchDown(PointOf(lParam), m_pTouchContext, m_dwTouchDownTick);
        return 0;
    case WM_MOUSEMOVE:
        // The last argument depends on the event: x for a move or a double click, y for a release,
        // the tick for a press.
        if (m_pfnOnTouchMove)
            m_pfnOnTouchMove(PointOf(lParam), m_pTouchContext, static_cast<DWORD>(PointOf(lParam).x));
        return 0;
    case WM_LBUTTONDBLCLK:
        if (m_pfnOnDoubleClick)
            m_pfnOnDoubleClick(PointOf(lParam), m_pTouchContext, static_cast<DWORD>(PointOf(lParam).x));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(lParam);
        return 0;
    default:
        return DefWindowProc(hWnd, msg, wParam, lParam);
    }
}

// A tap (longer than 30 ms) toggles between full screen and the mode it left.
void CVideoWindow::OnButtonUp(LPARAM lParam) {
    // A release callback takes the place of the toggle below.
    if (m_pfnOnTouchUp) {
        m_pfnOnTouchUp(PointOf(lParam), m_pTouchContext, static_cast<DWORD>(PointOf(lParam).y));
        return;
    }
    // Unsigned subtraction survives the wrap of the tick count: down at 0xFFFFFFF0 and up at 0x20
    // gives 48 ms, a tap.
    if (GetTickCount() - m_dwTouchDownTick <= kTapMs)
        return;
    // From mode 2 a tap stores 2 and asks for 0; the next one, in mode 0, asks for 2 again.
    if (m_nWindowMode != 0) {
        s_nRememberedMode = m_nWindowMode;
        SetWindowMode(0);
    } else if (s_nRememberedMode != -1) {
        SetWindowMode(s_nRememberedMode);
    }
}

void CVideoWindow::ShowVideo(BOOL bShow) {
    if (!m_hWnd)
        return;
    // Recorded even when there is no overlay, since CheckSignal compares it with the signal.
    m_bShown = bShow;
    if (!bShow) {
        if (m_pOverlay && m_pPrimary)
            m_pOverlay->UpdateOverlay(nullptr, m_pPrimary, nullptr, DDOVER_HIDE, nullptr);
        SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_HIDEWINDOW);
        return;
    }
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    if (!m_pOverlay || !m_pPrimary)
        return;
    // In m_rcWindow right and bottom hold width and height, not edges: {100, 50, 640, 480} gives
    // the source 0, 0, 640, 480 and the destination 100, 50, 740, 530.
    RECT src = {0, 0, m_rcWindow.right, m_rcWindow.bottom};
    RECT dst = {m_rcWindow.left, m_rcWindow.top, m_rcWindow.left + m_rcWindow.right,
                m_rcWindow.top + m_rcWindow.bottom};
    DumpRect(src);
    DumpRect(dst);
    Sleep(200);
    m_pOverlay->UpdateOverlay(&src, m_pPrimary, &dst, DDOVER_SHOW, nullptr);
}

// An undetected colour system (255) is no change: the video keeps running as it is.
void CVideoWindow::CheckSignal() {
    if (m_nInputType < 0 || m_nInputType > 3 || !m_pVideoPort)
        return;
    DWORD status = 0;
    // A failed query leaves the signal flag and the display as they were.
    if (m_pVideoPort->GetVideoSignalStatus(&status) != DD_OK)
        return;
    // The colour system sits in bits 16 to 23, the signal state in the low 16. A system of 3 stays
    // 3, while 9 becomes 255.
    DWORD system = status >> 16 & 0xFF;
    int detected = system <= 7 ? static_cast<int>(system) : 255;
    bool good = (status & 0xFFFF) == DDVPSQ_SIGNALOK;
    if (good && detected != 255 && detected != m_nColorSystem) {
        int inputType = m_nInputType;
        SetColorSystem(detected);
        if (m_pConfig && inputType == 2)
            m_pConfig->GetData().iDVDStandard = detected;
        else if (m_pConfig && inputType == 3)
            m_pConfig->GetData().iDTVStandard = detected;
    }
    m_bSignal = good;
    // Only a change calls ShowVideo; a steady signal must not repeat its window placement and 200
    // ms wait at each tick.
    if (good && !m_bShown)
        ShowVideo(TRUE);
    else if (!good && m_bShown)
        ShowVideo(FALSE);
}
