/*
 * Gives each pop-up bar a window, a DirectDraw overlay and two timers. Create makes the window,
 * and WndProc enters the bar in a shared list during WM_CREATE so that later messages find their
 * object. Show starts and stops the timers along with the overlay. Touches only mark the bar for
 * redrawing; the refresh timer does the drawing.
 */
#include "SmartBar.h"

#include "gui/NodeList.h"
#include "shell/UIWndProcMessages.h"

namespace {

constexpr UINT kRefreshMs = 50;
constexpr DWORD kHideTimeoutMs = 5000;

// The bar windows, keyed by their handle's low bits; a lookup also compares the handle itself.
CNodeList& BarWindows() {
    static CNodeList list;
    return list;
}

int KeyOf(HWND hWnd) {
    return static_cast<int>(reinterpret_cast<intptr_t>(hWnd));
}

} // namespace

// Until Create sets a rectangle, the bar is a full-width strip 100 pixels high at the bottom: on a
// 480-pixel screen it starts at y 380.
CSmartBar::CSmartBar()
    : m_nX(0), m_nY(GetSystemMetrics(SM_CYSCREEN) - 100), m_nWidth(GetSystemMetrics(SM_CXSCREEN)),
      m_nHeight(100) {}

// A bar leaves the window list with its window, so a later window of the same handle is not taken for it.
CSmartBar::~CSmartBar() {
    HideOverlay();
    ReleaseDirectDraw();
    for (const CNodeList::Node* n = BarWindows().GetHead(); n; n = n->pNext)
        if (n->pData == this) {
            // The removed node must not be followed any further, so the loop ends here. With the
            // bar off the list, messages sent while the window is destroyed go to DefWindowProc
            // and not to this object.
            BarWindows().RemoveAt(n->iIndex);
            break;
        }
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

POINT CSmartBar::ScreenSize() {
    return POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

BOOL CSmartBar::Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance, int x,
                       int y, int width, int height, BOOL bNoWindow, LPCWSTR pszName, int wx, int wy, int ww,
                       int wh) {
    m_nX = x, m_nY = y, m_nWidth = width, m_nHeight = height;
    m_nIndex = nIndex;
    m_hNotifyWnd = hNotifyWnd;
    m_bNoWindow = bNoWindow;
    m_pTexManager = pTexManager;
    // The right and bottom fields hold width and height, not edges. A bar at 0, 380 of 800 by 100
    // with wx 250, ww 300 and wh 0 gives 250, 380, 300, 100.
    m_rcWindow = RECT{ww ? wx : x, wh ? wy : y, ww ? ww : width, wh ? wh : height};
    WNDCLASS wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = pszName;
    RegisterClass(&wc); // a class registered before is shared
    // WM_CREATE arrives before this call returns and takes the bar from the last argument.
    m_hWnd = CreateWindowEx(WS_EX_NOANIMATION, pszName, pszName, WS_POPUP, m_rcWindow.left, m_rcWindow.top,
                            m_rcWindow.right, m_rcWindow.bottom, nullptr, nullptr, hInstance, this);
    if (m_hWnd) {
        UpdateWindow(m_hWnd);
        ShowWindow(m_hWnd, SW_HIDE);
    }
    InitDirectDraw();
    return TRUE;
}

BOOL CSmartBar::Show(BOOL bShow, DWORD timeoutMs) {
    if (bShow && !m_bEnabled)
        return FALSE;
    m_bNeedRedraw = TRUE;
    // Stored on a hide as well, so after an automatic hide GetDefaultTimeout answers 5000.
    m_dwAutoHideMs = timeoutMs;
    if (bShow) {
        // Showing a shown bar restarts its time-out.
        if (m_bShown)
            KillTimer(m_hWnd, TIMER_SMARTBAR_AUTOHIDE);
        if (!SetTimer(m_hWnd, TIMER_SMARTBAR_AUTOHIDE, timeoutMs, nullptr))
            return FALSE;
        m_dwShowTick = GetTickCount();
    }
    // Nothing more to do when the state stays the same: the notify window hears only of changes.
    if ((bShow ? TRUE : FALSE) == m_bShown)
        return TRUE;
    if (bShow) {
        // If the overlay fails, the bar still counts as hidden, and the timer set above is killed
        // at its first due tick.
        if (!CreateOverlay())
            return FALSE;
        m_bShown = TRUE;
        if (!m_bNoWindow) {
            ShowWindow(m_hWnd, SW_SHOW);
            SetWindowPos(m_hWnd, HWND_TOPMOST, m_rcWindow.left, m_rcWindow.top, m_rcWindow.right,
                         m_rcWindow.bottom, 0);
        }
        SetTimer(m_hWnd, TIMER_SMARTBAR_REFRESH, kRefreshMs, nullptr);
        PostMessage(m_hNotifyWnd, WM_MSG_SMARTBAR_SHOWN, m_nIndex, 1);
        return TRUE;
    }
    KillTimer(m_hWnd, TIMER_SMARTBAR_REFRESH);
    if (!m_bNoWindow)
        ShowWindow(m_hWnd, SW_HIDE);
    BOOL bHidden = HideOverlay();
    // If the overlay cannot be hidden, the bar still counts as shown and the auto-hide timer tries
    // again at its next tick.
    if (bHidden)
        m_bShown = FALSE;
    PostMessage(m_hNotifyWnd, WM_MSG_SMARTBAR_SHOWN, m_nIndex, 0);
    return bHidden;
}

void CSmartBar::SetEnable(BOOL bEnable) {
    if (!bEnable)
        Show(FALSE, kHideTimeoutMs);
    m_bEnabled = bEnable;
}

// The auto-hide timer stays set after a hide until its next tick.
void CSmartBar::OnAutoHideTimer() {
    // The timer keeps its period even when a hold moves the show tick. With 5000 ms and a hold
    // until 3000, the tick at 5000 sees 2000 ms and waits, and the one at 10000 hides the bar.
    if (GetTickCount() - m_dwShowTick < m_dwAutoHideMs)
        return;
    if (Show(FALSE, kHideTimeoutMs))
        KillTimer(m_hWnd, TIMER_SMARTBAR_AUTOHIDE);
}

void CSmartBar::OnRefreshTimer() {
    // While held, the bar looks freshly shown at each refresh, so its time-out does not run down.
    if (m_bHold)
        m_dwShowTick = GetTickCount();
    if (m_bNeedRedraw) {
        Draw();
        // Cleared after drawing, so a redraw requested inside Draw itself is dropped.
        m_bNeedRedraw = FALSE;
    }
}

CSmartBar* CSmartBar::FromWindow(HWND hWnd) {
    for (const CNodeList::Node* n = BarWindows().GetHead(); n; n = n->pNext) {
        auto* bar = static_cast<CSmartBar*>(n->pData);
        if (n->iKey == KeyOf(hWnd) && bar->m_hWnd == hWnd)
            return bar;
    }
    return nullptr;
}

LRESULT CALLBACK CSmartBar::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        auto* bar = static_cast<CSmartBar*>(cs->lpCreateParams);
        if (bar) {
            bar->m_hWnd = hWnd;
            BarWindows().Add(bar, KeyOf(hWnd));
        }
        return 0;
    }
    CSmartBar* bar = FromWindow(hWnd);
    // Messages that come before WM_CREATE, or after the bar has left the list, get the default
    // handling.
    if (!bar)
        return DefWindowProc(hWnd, msg, wParam, lParam);
    POINT pt = {LOWORD(lParam), HIWORD(lParam)};
    switch (msg) {
    case WM_TIMER:
        if (wParam == TIMER_SMARTBAR_AUTOHIDE)
            bar->OnAutoHideTimer();
        else if (wParam == TIMER_SMARTBAR_REFRESH)
            bar->OnRefreshTimer();
        return 0;
    case WM_LBUTTONDOWN:
        bar->OnTouchDown(pt);
        bar->m_bNeedRedraw = TRUE;
        return 0;
    case WM_LBUTTONUP:
        bar->OnTouchUp(pt);
        bar->m_bNeedRedraw = TRUE;
        return 0;
    case WM_MOUSEMOVE:
        bar->OnTouchMove(pt);
        bar->m_bNeedRedraw = TRUE;
        return 0;
    default:
        return DefWindowProc(hWnd, msg, wParam, lParam);
    }
}
