// The viewer's raw touches: a down (and the double tap), a drag or swipe with one finger, a pinch with
// two, and the release that toggles the overlay and ends a swipe.
#include <cmath>
#include <cstdlib>

#include "PanelImageMain.h"
#include "shell/ShellCommands.h"

namespace {

constexpr BYTE kScreenChannel = 1;
constexpr DWORD kDoubleTapMs = 300;
constexpr DWORD kTapMs = 250;
constexpr int kNearPx = 50;
constexpr int kTopBarY = 84;
constexpr int kBottomBarY = 380;
constexpr int kSwipePx = 250;
constexpr float kOffScreenX = 1500.0f;
constexpr UINT kSwipeDelayMs = 200;
constexpr int kPinchDeadPx = 21;
constexpr double kPinchStep = 0.05;

// Shared by every record, whichever finger it is of: a down was taken; the finger distance at the last
// zoom step.
BOOL s_bDownSeen = FALSE;
int s_lastPinch = 0;

// 0xFF ends a touch as an up does, but is no tap.
BOOL IsUp(BYTE s) {
    return s == ' ' || s == '"' || s == 'O' || s == 0xFF;
}

int Distance(int x1, int y1, int x2, int y2) {
    return static_cast<int>(std::hypot(static_cast<double>(x1 - x2), static_cast<double>(y1 - y2)));
}

} // namespace

// A picture that is not ready takes no touch, but an up still ends the touch: the next down must be a
// down again.
void CPanelImageMain::OnTouchData(const TouchMsg* pMsg) {
    if (!pMsg)
        return;
    const BYTE s = pMsg->status;
    if (IsUp(s)) {
        if (m_bPictureReady)
            OnTouchRelease(*pMsg);
        s_bDownSeen = FALSE;
        return;
    }
    if (pMsg->channel != kScreenChannel || !m_bPictureReady)
        return;
    if (s == '/' || !s_bDownSeen)
        OnTouchDown(*pMsg);
    else
        OnTouchMove(*pMsg);
}

void CPanelImageMain::OnTouchDown(const TouchMsg& msg) {
    s_bDownSeen = TRUE;
    const DWORD now = GetTickCount();
    const int x = msg.x, y = msg.y;
    const BOOL bNear = Distance(x, y, m_iDownX, m_iDownY) < kNearPx;
    m_iDownX = x;
    m_iDownY = y;
    m_iPosX = static_cast<int>(GetPictureX());
    m_iPosY = static_cast<int>(GetPictureY());
    if (!m_bDoubleTapDone && now - m_dwLastDownTick < kDoubleTapMs && bNear && y > kTopBarY &&
        y < kBottomBarY) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_bBusy = TRUE;
        FitPicture();
        m_fZoom = 1.0f;
        m_sliderZoom.SetValue(0, FALSE);
        PlaySoundEffect(0);
        m_bBusy = FALSE;
        m_bDoubleTapDone = TRUE;
        m_bZoomed = FALSE;
    } else {
        m_bDoubleTapDone = FALSE;
    }
    m_dwLastDownTick = now;
}

void CPanelImageMain::OnTouchMove(const TouchMsg& msg) {
    StopSlideShow();
    m_iCurX = msg.x;
    m_iCurY = msg.y;
    if (msg.pointCount >= 2 && msg.bSecondPoint) {
        OnPinch(msg);
        return;
    }
    m_bPinching = FALSE;
    const int x = msg.x, y = msg.y;
    const BOOL bOnBars = y > kBottomBarY || y < kTopBarY || m_bBusy;
    if (!m_bZoomed) {
        if (m_bOverlayShown && (bOnBars || std::abs(x - m_iDownX) < kNearPx)) {
            m_iSwipeDx = 0;
            return;
        }
        m_iSwipeDx = x - m_iDownX;
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_bBusy = TRUE;
        MovePicture(static_cast<float>(m_iPosX + m_iSwipeDx), 0.0f);
        m_bBusy = FALSE;
        return;
    }
    if (m_bOverlayShown && bOnBars)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    MovePicture(static_cast<float>(m_iPosX + x - m_iDownX), static_cast<float>(m_iPosY - (y - m_iDownY)));
}

void CPanelImageMain::OnPinch(const TouchMsg& msg) {
    m_iCur2X = msg.x2;
    m_iCur2Y = msg.y2;
    const int d = Distance(msg.x, msg.y, msg.x2, msg.y2);
    if (!m_bPinching) {
        s_lastPinch = d;
        m_bPinching = TRUE;
    }
    const int change = std::abs(d - s_lastPinch);
    if (change < kPinchDeadPx)
        return;
    const double step = (change / 10) * kPinchStep;
    double zoom = static_cast<double>(m_fZoom) + (d > s_lastPinch ? step : -step);
    s_lastPinch = d;
    zoom = std::clamp(zoom, 1.0, 3.0);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bBusy = TRUE;
    m_fZoom = static_cast<float>(zoom);
    ApplyZoom();
    m_sliderZoom.SetValue(static_cast<int>(std::lround((zoom - 1.0) * 10.0)), FALSE);
    m_bBusy = FALSE;
}

// A swipe of exactly 250 px snaps back, as a shorter one does.
void CPanelImageMain::OnTouchRelease(const TouchMsg& msg) {
    const DWORD now = GetTickCount();
    if (now - m_dwLastDownTick < kTapMs && (msg.status == ' ' || msg.status == 'O')) {
        if (!m_bOverlayShown) {
            ShowOverlay(TRUE);
            m_dwOverlayTick = now;
        } else if (m_iDownY < kBottomBarY) {
            ShowOverlay(FALSE);
        }
    }
    if (!m_bZoomed && m_iSwipeDx != 0) {
        if (std::abs(m_iSwipeDx) <= kSwipePx) {
            MovePicture(0.0f, 0.0f);
        } else {
            const BOOL bNext = m_iSwipeDx > 0;
            MovePicture(bNext ? kOffScreenX : -kOffScreenX, 0.0f);
            StartOneShot(bNext ? TIMER_NEXT : TIMER_PREV, kSwipeDelayMs);
            m_bZoomed = FALSE;
            PlaySoundEffect(0);
        }
    }
    m_bPinching = FALSE;
    m_iCurX = m_iCurY = m_iCur2X = m_iCur2Y = 0;
    m_iSwipeDx = 0;
}
