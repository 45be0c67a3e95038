// The video window the engine draws into: its place and size, showing and hiding, its procedure
// (timers, gestures, engine events, the scanner's messages and the open threads' steps) and the
// platform video decoder shared with other programs.
#include <algorithm>

#include "base/ScreenMetrics.h"
#include "home/SmartBarVolume.h"
#include "MediaMessages.h"
#include "PanelMediaMain.h"
#include "PanelMediaWrapper.h"
#include "shell/ShellCommands.h"
#include "shell/WinMain.h"

namespace {

// Used when the registry has no readable VideoColorKey of type REG_DWORD.
constexpr DWORD kDefaultColorKey = 0x080808;
constexpr DWORD kTapThrottleMs = 500;
constexpr LONG kFlickSpeed = 1000;

// Leaves 125 pixels free on both sides, 10 above and a scaled strip below. On an 800 x 480 screen
// with scale 1 the size is 550 x 330, giving the rectangle 125, 10, 675, 340.
RECT NormalVideoRect() {
    int width = ScreenWidth;
    int height = ScreenHeight;
    return RECT{125, 10, 125 + (width - 250),
                10 + (height - static_cast<int>(140 * static_cast<float>(ScreenScaleY) + 10))};
}

} // namespace

void CPanelMediaWrapper::CreateVideoWindow(HINSTANCE hInstance) {
    WNDCLASS wc{};
    wc.lpfnWndProc = VideoWndProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = u"QUIL_VIDEO_WINDOW";
    RegisterClass(&wc);
    RECT rc = NormalVideoRect();
    // A child of the shell's top-level window; a window of its own where there is none (tests).
    HWND hParent = g_hMainWnd;
    // WS_CHILD is given only with a parent, because a child window cannot be created without one.
    // WS_VISIBLE is absent, so the window stays hidden until ShowVideoWindow shows it. The last
    // argument carries this object to WM_CREATE.
    m_hVideoWnd = CreateWindowEx(0x04000000, u"QUIL_VIDEO_WINDOW", u"Player Video Window",
                                 hParent ? WS_CHILD : 0, rc.left, rc.top, rc.right - rc.left,
                                 rc.bottom - rc.top, hParent, nullptr, hInstance, this);
}

LRESULT CALLBACK CPanelMediaWrapper::VideoWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    // Null for messages that arrive before WM_CREATE has stored the pointer; those get the default
    // handling.
    auto* self = reinterpret_cast<CPanelMediaWrapper*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    if (self)
        return self->OnVideoMessage(hWnd, message, wParam, lParam);
    // The message owns a function on the heap. With no wrapper to run it on, it still has to be
    // freed here.
    if (message == WM_MSG_MEDIA_OPEN_STEP) {
        delete reinterpret_cast<std::function<void()>*>(lParam);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

LRESULT CPanelMediaWrapper::OnVideoMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        // Nothing is drawn, but the area must be validated or Windows would keep sending WM_PAINT.
        ValidateRect(hWnd, nullptr);
        return 0;
    case WM_ERASEBKGND:
        OnEraseBackground(reinterpret_cast<HDC>(wParam));
        // A nonzero result tells Windows that the background has been erased.
        return 1;
    case WM_TIMER:
        OnVideoTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_GESTURE:
        OnVideoGesture(wParam, lParam);
        return 0;
    case WM_MSG_MEDIA_ENGINE_EVENT:
        OnPlayerEvent(reinterpret_cast<MediaEventRecord*>(wParam));
        return 0;
    case WM_MSG_MEDIA_BROWSING:
        OnMediaBrowsing(wParam, lParam);
        return 0;
    case WM_MSG_MEDIA_OPEN_STEP: {
        // Takes over the function from the message, so it is freed after it has run.
        std::unique_ptr<std::function<void()>> step(reinterpret_cast<std::function<void()>*>(lParam));
        (*step)();
        return 0;
    }
    case WM_DESTROY:
    case WM_SETCURSOR:
    case WM_COMMAND:
        return 0;
    default:
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
}

void CPanelMediaWrapper::OnVideoTimer(UINT_PTR id) {
    // Windows timers repeat, so every timer but the position timer is made to fire once by killing
    // it. Doing so before the handler runs lets the handler start the same timer again without
    // losing it.
    if (id != TIMER_POSITION)
        KillTimer(m_hVideoWnd, id);
    switch (id) {
    case TIMER_POSITION:
        OnPositionTimer();
        break;
    case TIMER_LOAD_READY:
        OnPlayerLoadFileReady();
        break;
    case TIMER_PLAY_FAILED:
        OnPlayFailedTimer();
        break;
    case TIMER_TRACK_END:
        OnTrackEndTimer();
        break;
    case TIMER_AUTO_SELECT:
        AutoSelectDevice();
        break;
    case TIMER_DELAY_OPERATION:
        OnDelayOperation();
        break;
    default:
        break;
    }
}

void CPanelMediaWrapper::OnEraseBackground(HDC hDC) {
    DWORD color = kDefaultColorKey;
    HKEY hKey = nullptr;
    // The colour read here matters for the first erase only; once the brush exists, later values
    // reach just the log line.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\Gstreamer\\", 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        DWORD value = 0, size = sizeof value, type = 0;
        if (RegQueryValueEx(hKey, u"VideoColorKey", nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                            &size) == ERROR_SUCCESS &&
            type == REG_DWORD)
            color = value;
        RegCloseKey(hKey);
    }
    NKDbgPrintfW(
        u"MSG:[CPanelMediaWrapper::VideoWndProc] VideoWndProc WM_ERASEBKGND GET VideoColorKey: 0x%x \r\n",
        color);
    // Made the first time and kept: the key does not change while the shell runs.
    if (!m_hColorKeyBrush)
        m_hColorKeyBrush = CreateSolidBrush(color);
    RECT rc{};
    GetClientRect(m_hVideoWnd, &rc);
    rc.bottom -= 1;
    if (hDC)
        FillRect(hDC, &rc, m_hColorKeyBrush);
}

// Mode 0 means normal size, 1 full screen and 2 the opposite of the current state. Another value
// moves the window to 800 x 480 at the origin and leaves m_bFullScreen unchanged. Audio-only
// playback is left alone.
void CPanelMediaWrapper::SetVideoFullScreen(int mode) {
    if (m_bAudioOnly || !m_hVideoWnd)
        return;
    if (m_pSmartBarVolume && !IsMuteActive())
        m_pSmartBarVolume->Show(0, 5000);
    RECT rc{0, 0, 800, 480};
    if (mode >= 0 && mode <= 2) {
        m_bFullScreen = mode == 2 ? !m_bFullScreen : mode == 1;
        rc = m_bFullScreen ? RECT{0, 0, static_cast<int>(ScreenWidth), static_cast<int>(ScreenHeight)}
                           : NormalVideoRect();
    }
    MoveWindow(m_hVideoWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    m_dwLastCommandTick = GetTickCount();
    if (m_pPanelMain)
        m_pPanelMain->SetFullScreen(m_bFullScreen);
    RepaintVideo();
}

// Back to the normal size from full screen; nothing (the volume bar left alone) when already there.
void CPanelMediaWrapper::NormalVideoSize() {
    if (m_bFullScreen)
        SetVideoFullScreen(0);
}

void CPanelMediaWrapper::ShowVideoWindow(BOOL bShow) {
    // Recorded before the window is checked, so the wish is kept even when there is no window or
    // no video stream to show yet.
    m_bVideoShown = bShow;
    if (!m_hVideoWnd)
        return;
    // Hiding works in any state, but showing needs an open stream with video. The size and place
    // are kept in both cases, since SetVideoFullScreen sets them.
    if (!bShow)
        SetWindowPos(m_hVideoWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
    else if (m_bHasMediaStream && !m_bAudioOnly)
        SetWindowPos(m_hVideoWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RepaintVideo();
}

void CPanelMediaWrapper::RepaintVideo() {
    if (m_pObjects && m_pObjects->pVideo)
        m_pObjects->pVideo->Repaint();
}

// Gestures are ignored while the volume bar is shown. A flick counts only in full screen and above
// the speed limit; a tap switches between full screen and normal size.
void CPanelMediaWrapper::OnVideoGesture(WPARAM, LPARAM lParam) {
    if (m_pSmartBarVolume && m_pSmartBarVolume->IsShown())
        return;
    GESTUREINFO info{};
    info.cbSize = sizeof info;
    if (!GetGestureInfo(reinterpret_cast<HGESTUREINFO>(lParam), &info))
        return;
    if (info.dwID == GID_SCROLL) {
        if (!m_bFullScreen || GID_SCROLL_VELOCITY(info.ullArguments) <= kFlickSpeed)
            return;
        DWORD direction = GID_SCROLL_DIRECTION(info.ullArguments);
        // The shift binds tighter than the or, so the left flick sends 0x1000003 and the right one
        // 0x1000004.
        if (direction == ARG_SCROLL_LEFT)
            OnMediaPlayerCommand(MEDIA_CMD_CONTROL, 3 | 1 << 24);
        else if (direction == ARG_SCROLL_RIGHT)
            OnMediaPlayerCommand(MEDIA_CMD_CONTROL, 4 | 1 << 24);
    } else if (info.dwID == GID_SELECT && m_pEngine) {
        DWORD now = GetTickCount();
        // Measured from the last accepted tap, as ignored taps do not move the time: of taps at 0,
        // 400 and 600 ms, the first and third count. The unsigned difference stays right when the
        // tick count wraps, and m_bFirstTap spares the first tap a comparison with a time never
        // set.
        if (!m_bFirstTap && now - m_dwLastTapTick < kTapThrottleMs)
            return;
        m_bFirstTap = FALSE;
        m_dwLastTapTick = now;
        SetVideoFullScreen(2);
    }
}

void CPanelMediaWrapper::TakeGstResource(BOOL bTake) {
    // Brought to 0 or 1 so that the comparison with m_bGstHeld also holds for other nonzero
    // values. Repeated calls with the same wish then do nothing.
    bTake = bTake != 0;
    if (m_bGstHeld == bTake)
        return;
    NKDbgPrintfW(u"++++TakeGstResource :%d++++\r\n", bTake);
    m_bGstHeld = bTake;
    if (!m_hGstReady)
        return;
    // The event is unsignalled with data 1 while the decoder is held here, and signalled with data
    // 0 when it is free. On release the data is written before the signal, so a waiter that wakes
    // already reads 0.
    if (bTake) {
        ResetEvent(m_hGstReady);
        SetEventData(m_hGstReady, 1);
    } else {
        SetEventData(m_hGstReady, 0);
        SetEvent(m_hGstReady);
    }
}
