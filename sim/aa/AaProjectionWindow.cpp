/*
 * A thread of its own creates the window, draws the picture and pumps messages. Show and Hide only
 * post to it, so showing, timing and drawing stay on that thread. The first Show starts the thread
 * and later ones reuse it; the window is hidden rather than destroyed until the destructor closes
 * it. m_ready says that creation was tried, and a null m_hwnd then says that it failed.
 */
#include "sim/aa/AaProjectionWindow.h"

#include "sim/navi/NaviMapPicture.h"
#include "velmora/PlatformConfig.h"

namespace velmora::sim {

namespace {

// The way from the static WndProc to the object.
std::atomic<AaProjectionWindow*> g_window{nullptr};

// Made once and kept: its end would terminate the display the shell's own picture is on.
NaviMapPicture* Picture(HWND hwnd) {
    static NaviMapPicture* picture = nullptr;
    if (!picture) {
        picture = new NaviMapPicture;
        if (!picture->Attach(hwnd))
            OutputDebugStringA("AndroidAutoAPI: no GL surface, the phone's picture stays blank\n");
    }
    return picture;
}

} // namespace

AaProjectionWindow::~AaProjectionWindow() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_thread.joinable())
        return;
    // Before m_ready the handle is still null: no WM_CLOSE would be posted and the join below
    // would wait forever.
    while (!m_ready)
        Sleep(1);
    if (HWND hwnd = m_hwnd.load())
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    m_thread.join();
    // After the join, since WndProc uses the object until the thread ends.
    g_window = nullptr;
}

void AaProjectionWindow::Show() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_thread.joinable()) {
        // Set before the thread starts, because WndProc is already called while the window is
        // being created.
        g_window = this;
        m_thread = std::thread([this] { Run(); });
    }
    while (!m_ready)
        Sleep(1);
    if (HWND hwnd = m_hwnd.load())
        PostMessage(hwnd, kShow, 0, 0);
}

void AaProjectionWindow::Hide() {
    std::lock_guard<std::mutex> g(m_lock);
    // Does not wait as Show does. Show holds the lock until m_ready is set, so if it is unset here
    // nothing has been shown.
    if (HWND hwnd = m_ready ? m_hwnd.load() : nullptr)
        PostMessage(hwnd, kHide, 0, 0);
}

void AaProjectionWindow::Run() {
    WNDCLASS wc{};
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);
    HWND hwnd =
        CreateWindowEx(WS_EX_TOPMOST, kWindowClass, u"Android Auto", WS_POPUP, 0, 0, Config().screenWidth,
                       Config().screenHeight, nullptr, nullptr, nullptr, nullptr);
    // Attached while hidden, so that the window has no GDI surface over the picture.
    if (hwnd)
        Picture(hwnd);
    // Stored before m_ready, so whoever sees the flag also sees the handle.
    m_hwnd = hwnd;
    m_ready = true;
    if (!hwnd)
        return;
    MSG m;
    // GetMessage returns 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    DestroyWindow(hwnd);
    m_hwnd = nullptr;
}

// Calls the sink on the window's thread, with signed client coordinates.
void AaProjectionWindow::Touch(const char* what, LPARAM lParam) {
    m_sink(std::string("touch ") + what + " " + std::to_string(GET_X_LPARAM(lParam)) + " " +
           std::to_string(GET_Y_LPARAM(lParam)));
}

LRESULT CALLBACK AaProjectionWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    AaProjectionWindow* self = g_window.load();
    switch (msg) {
    case kShow:
        ShowWindow(hwnd, SW_SHOW);
        // The same timer id replaces a running timer, so a repeated Show does not speed up the
        // drawing. At 100 ms it is about ten frames a second.
        SetTimer(hwnd, 1, kFrameMs, nullptr);
        return 0;
    case kHide:
        KillTimer(hwnd, 1);
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_TIMER:
    case WM_PAINT: {
        RECT r{};
        GetClientRect(hwnd, &r);
        Picture(hwnd)->Draw(r.right, r.bottom);
        // An area left invalid would bring WM_PAINT back immediately.
        ValidateRect(hwnd, nullptr); // no BeginPaint: a DC would lay a GDI surface over the picture
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (self) {
            self->m_down = true;
            self->Touch("down", lParam);
        }
        return 0;
    case WM_MOUSEMOVE:
        // Only a drag that began with a press here is reported; plain pointer movement is not.
        if (self && self->m_down)
            self->Touch("move", lParam);
        return 0;
    case WM_LBUTTONUP:
        if (self && self->m_down) {
            self->m_down = false;
            self->Touch("up", lParam);
        }
        return 0;
    // Only ends the loop; Run destroys the window afterwards. The default handling would destroy
    // it here.
    case WM_CLOSE:
        KillTimer(hwnd, 1);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace velmora::sim
