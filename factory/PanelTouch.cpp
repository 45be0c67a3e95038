/*
 * Runs a drawing test in a separate Win32 window that covers the screen, while the panel itself
 * draws only a frame. Entering the panel creates the window or shows the existing one; quitting
 * hides it, so one window serves repeated visits. Its messages arrive at the static TouchWndProc,
 * which forwards them to the panel stored in g_pTouchPanel by Initialize, so Initialize has to
 * come before the first entry.
 */
#include "PanelTouch.h"

#include "base/ScreenMetrics.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "shell/WinMain.h"
#include "wingdi.h"

namespace {

// The window procedure reaches the one touch test through this.
CPanelTouch* g_pTouchPanel = nullptr;

// The no-size and no-move bits make SetWindowPos ignore the zeros passed for position and size, so
// only stacking and visibility change.
constexpr UINT kShowFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW; // 0x43
constexpr UINT kHideFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_HIDEWINDOW; // 0x83

// The low 16 bits are x and the next 16 are y: 0x00640032 gives x = 50, y = 100.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<LONG>(lParam & 0xFFFF), static_cast<LONG>((lParam >> 16) & 0xFFFF)};
}

} // namespace

// The window goes with the panel: left shown, it would stay topmost over the screen.
CPanelTouch::~CPanelTouch() {
    // DestroyWindow delivers WM_DESTROY before it returns, while g_pTouchPanel is still set, so
    // the handler below runs and posts the quit message.
    if (m_hTouchWnd)
        DestroyWindow(m_hTouchWnd);
    // Another panel may have been initialized since and taken the pointer over; it is then left
    // alone.
    if (g_pTouchPanel == this)
        g_pTouchPanel = nullptr;
}

BOOL CPanelTouch::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                             HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                             int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    m_hInstance = hInstance;
    g_pTouchPanel = this;
    return TRUE;
}

void CPanelTouch::Render() {
    if (!BeginRender())
        return;
    // A flag records the lookup rather than the pointer, so a null result is not looked up again
    // on every frame.
    if (!m_bFrameTaken) {
        m_pFrame = CTexManagerGL::TextureOf(m_pTexManager, kFrameTexture);
        m_bFrameTaken = TRUE;
    }
    const float b = GetBrightness();
    const float rgba[4] = {b, b, b, m_fAlpha};
    DrawNinePatchTexture(m_pFrame, 0.0f, 0.0f, static_cast<float>(ScreenWidth - 4),
                         static_cast<float>(ScreenHeight - 4), 2.0f, rgba, TRUE, GL_MODULATE, TRUE);
    EndRender();
}

void CPanelTouch::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    NKDbgPrintfW(u"CPanelTouch::OnEnterPanel iParam:%d, idAni %d\r\n", iParam, static_cast<int>(idAnimation));
    // Only a window that exists but is hidden is handled here. With no window, LaunchTouchPro
    // creates one; with one already visible, it hides the main window and raises the test window
    // again.
    if (m_hTouchWnd && !IsWindowVisible(m_hTouchWnd)) {
        NKDbgPrintfW(u"CPanelTouch::OnEnterPanel Show TouchWnd \r\n");
        ShowWindow(TRUE);
        return;
    }
    NKDbgPrintfW(u"CPanelTouch::OnEnterPanel LaunchTouchPro \r\n");
    LaunchTouchPro();
}

void CPanelTouch::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    NKDbgPrintfW(u"CPanelTouch::OnQuitPanel iParam:%d, idAni %d\r\n", iParam, static_cast<int>(idAnimation));
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(1.0f, FALSE);
    SetAlpha(0.0f, TRUE);
    if (m_hTouchWnd && IsWindowVisible(m_hTouchWnd)) {
        NKDbgPrintfW(u"CPanelTouch::OnQuitPanel Hide TouchWnd \r\n");
        ShowWindow(FALSE);
    }
}

void CPanelTouch::OnFactoryCmd(WPARAM wParam, LPARAM lParam) {
    NKDbgPrintfW(u"MSG:[CPanelTouch::OnFactoryCmd]: dwType:%d dwCmd:%d\r\n", static_cast<int>(wParam),
                 static_cast<int>(lParam));
}

void CPanelTouch::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM) {
    NKDbgPrintfW(u"MSG:[CPanelTouch::HandleControlMSG] idControl:%d wMsg:%d wPara:%d\r\n", idControl, wMsg,
                 wPara);
}

BOOL CPanelTouch::LaunchTouchPro() {
    if (!m_hTouchWnd)
        return CreateTouchWindow(u"TouchWindow");
    NKDbgPrintfW(u"MSG:[CPanelTouch::LaunchTouchPro]: Window exist,%x,show window\r\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_hTouchWnd)));
    ::ShowWindow(g_hMainWnd, SW_HIDE);
    ShowWindow(TRUE);
    Sleep(10);
    return TRUE;
}

BOOL CPanelTouch::CreateTouchWindow(const WCHAR* szClassName) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TouchWndProc;
    wc.hInstance = m_hInstance;
    // With a null brush the system erases nothing, so the white background comes from Paint alone.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = szClassName;
    // The result is not checked: on a retry after a failed creation the class is already
    // registered, and CreateWindow can still use it.
    RegisterClass(&wc);
    // Messages reach TouchWndProc before this call returns, when m_hTouchWnd is not yet assigned,
    // so the handlers work with the hWnd they are given.
    m_hTouchWnd = CreateWindow(szClassName, u"Touch Wnd", WS_VISIBLE, 0, 0, ScreenWidth, ScreenHeight,
                               nullptr, nullptr, m_hInstance, nullptr);
    if (!m_hTouchWnd) {
        NKDbgPrintfW(u"MSG:[CPanelTouch::CreateTouchWindow]: CreateWindow[%s] fialed.\r\n", szClassName);
        return FALSE;
    }
    ShowWindow(TRUE);
    UpdateWindow(m_hTouchWnd);
    return TRUE;
}

// Shares its name with the Win32 function, which therefore needs the :: prefix inside this class.
void CPanelTouch::ShowWindow(BOOL bShow) {
    if (!m_hTouchWnd)
        return;
    if (bShow) {
        BOOL result = SetWindowPos(m_hTouchWnd, HWND_TOPMOST, 0, 0, 0, 0, kShowFlags);
        NKDbgPrintfW(u"MSG:[CPanelTouch::ShowWindow]: SetWindowPos:%d Return[%d]\r\n", 1, result);
        m_bTouchWndShown = result != 0;
        ::ShowWindow(m_hTouchWnd, SW_SHOW);
        SetForegroundWindow(m_hTouchWnd);
        return;
    }
    ::ShowWindow(m_hTouchWnd, SW_HIDE);
    // Moving to the bottom also takes away the topmost state. If the call fails, m_bTouchWndShown
    // becomes TRUE.
    BOOL result = SetWindowPos(m_hTouchWnd, HWND_BOTTOM, 0, 0, 0, 0, kHideFlags);
    NKDbgPrintfW(u"MSG:[CPanelTouch::ShowWindow]: SetWindowPos:%d Return[%d]\r\n", 0, result);
    m_bTouchWndShown = result == 0;
}

LRESULT CALLBACK CPanelTouch::TouchWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!g_pTouchPanel)
        return DefWindowProc(hWnd, uMsg, wParam, lParam);
    return g_pTouchPanel->OnTouchWindowMessage(hWnd, uMsg, wParam, lParam);
}

LRESULT CPanelTouch::OnTouchWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_LBUTTONDOWN:
        m_bPenDown = TRUE;
        m_ptLast = PointOf(lParam);
        return 0;
    case WM_MOUSEMOVE:
        // Each move joins the previous point to the new one: down at (10,10), then moves to
        // (12,15) and (20,18), draw two segments. The points are not stored, so a stroke cannot be
        // redrawn after a repaint.
        if (m_bPenDown) {
            POINT pt = PointOf(lParam);
            HDC dc = GetDC(hWnd);
            MoveToEx(dc, m_ptLast.x, m_ptLast.y, nullptr);
            LineTo(dc, pt.x, pt.y);
            ReleaseDC(hWnd, dc);
            m_ptLast = pt;
        }
        return 0;
    case WM_LBUTTONUP:
        m_bPenDown = FALSE;
        return 0;
    case WM_PAINT:
        NKDbgPrintfW(u"MSG:[CPanelTouch:TouchWndProc]: Paint\r\n");
        Paint(hWnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hWnd, uMsg, wParam, lParam);
    }
}

// White over the whole client area wipes the strokes; the brush and the DC go back at once.
void CPanelTouch::Paint(HWND hWnd) {
    PAINTSTRUCT ps;
    // BeginPaint marks the area as painted; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(hWnd, &ps);
    RECT client;
    GetClientRect(hWnd, &client);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &client, white);
    DeleteObject(white);
    EndPaint(hWnd, &ps);
}
