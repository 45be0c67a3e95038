// Touch routing in the controller: the window system's pointer messages for the status bar and the
// current panel, and the touch driver's raw records for the smart bars, the beep and the screen wake.
#include "base/ShellFlags.h"
#include "GUI_Quillon.h"
#include "home/SmartBarDrop.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarPhone.h"
#include "home/SmartBarTopBanner.h"
#include "home/SmartBarVolume.h"
#include "home/StatusBarEx.h"
#include "media/PanelImageMain.h"
#include "PageRequests.h"
#include "PanelSources.h"
#include "ShellCommands.h"
#include "vehicle/AppConfigProxy.h"
#include "WinMain.h"

namespace {

constexpr DWORD kPowerOn = 1;
constexpr DWORD kIdleClockClass = 16;
constexpr DWORD kPicturesClass = 17;
constexpr PanelId kPictureMainPanel = 0x110000;
constexpr DWORD kMediaBarHideAfterMs = 1000;
constexpr BYTE kTouchEnd = 0xFF;
constexpr BYTE kScreenChannel = 1;

// The raw touch in progress, kept between calls of doTouchData. There is one for the whole
// program, and GetRawTouch hands out a reference to it, so a caller that keeps the reference sees
// later changes.
CGUI_Quillon::RawTouchState s_raw;

BOOL IsRelease(BYTE c) {
    return c == ' ' || c == '"' || c == 'O';
}

// A record at (0, 0) is taken as carrying no position, so it neither opens a touch as a press nor
// moves the last known point.
BOOL IsOrigin(const POINT& p) {
    return p.x == 0 && p.y == 0;
}

void TouchUpIfShown(CSmartBar* pBar, POINT pt) {
    if (pBar && pBar->IsShown())
        pBar->OnTouchUp(pt);
}

void TouchDownIfShown(CSmartBar* pBar, POINT pt) {
    if (pBar && pBar->IsShown())
        pBar->OnTouchDown(pt);
}

} // namespace

BOOL CGUI_Quillon::OnTouchDown(const TouchPoint& pt) {
    if (!m_bInitDone || m_idPowerState != kPowerOn || m_bOnHWMute)
        return 0;
    // Set before the touch is routed, because MayTakePointer needs it for the moves and the
    // release that follow. The early exits below clear it again, which drops the rest of that
    // touch as well.
    m_bTouchValid = 1;
    if (RouteMacEntryTouch(0, pt))
        return 1;
    if (m_bBacklightOff) {
        // The raw path wakes the screen; this touch is not the panel's.
        m_bTouchValid = 0;
        return 0;
    }
    if (m_bManualMute && m_pSmartBarVolume && !m_pSmartBarVolume->IsShown())
        m_pSmartBarVolume->Show(1, -1);
    // A shown media bar gets its touches from the raw path. Clearing the flag keeps the panel from
    // receiving the release of this touch if the bar is hidden in the meantime.
    if (m_pSmartBarMedia && m_pSmartBarMedia->IsShown()) {
        m_bTouchValid = 0;
        return 0;
    }
    if (m_pStatusBar && m_pCurPanel && m_pCurPanel->IsShowStatusBar())
        m_pStatusBar->OnTouchDown(&pt);
    RequestFrameLimited();
    // A panel still animating gets no touch, though the status bar above already had it.
    if (m_pCurPanel && m_pCurPanel->IsAnimationDone())
        return m_pCurPanel->OnTouchDown(&pt);
    return 0;
}

// The common condition for moves and releases. OnTouchDown makes its own checks, since it is the
// one that sets m_bTouchValid.
BOOL CGUI_Quillon::MayTakePointer() const {
    return m_bInitDone && m_idPowerState == kPowerOn && !m_bBacklightOff && m_bTouchValid && !m_bOnHWMute;
}

BOOL CGUI_Quillon::OnTouchUp(const TouchPoint& pt) {
    if (!MayTakePointer())
        return 0;
    // The first argument tells the phases apart: 0 for down, 1 for up, 2 for move.
    if (RouteMacEntryTouch(1, pt))
        return 1;
    // The release that leaves the clock is used up here, so it cannot also press something on the
    // status bar or the panel.
    if (m_pAppConfig && GET_PANEL_CLASS_ID(m_pAppConfig->GetData().idCurPanel) == kIdleClockClass) {
        LeaveIdleClock();
        PlaySoundEffect(0);
        return 0;
    }
    if (m_pStatusBar && m_pCurPanel && m_pCurPanel->IsShowStatusBar())
        m_pStatusBar->OnTouchUp(&pt);
    RequestFrame();
    if (m_pCurPanel && m_pCurPanel->IsAnimationDone())
        return m_pCurPanel->OnTouchUp(&pt);
    return 0;
}

// A tap on the idle clock goes back, or to the current source's panel when the previous panel was a
// source of another class.
void CGUI_Quillon::LeaveIdleClock() {
    const AppConfigData& data = m_pAppConfig->GetData();
    if (IsMediaClassSRC(data.idPrePanel) &&
        GET_PANEL_CLASS_ID(data.idCurSRC) != GET_PANEL_CLASS_ID(data.idPrePanel)) {
        SwitchPage(static_cast<int>(GET_PANEL_CLASS_ID(data.idCurSRC)),
                   static_cast<int>(GET_PANEL_INDEX(data.idCurSRC)), 0, 0, nullptr, 0);
    } else {
        ReturnToPrevPanel(0);
    }
}

// The status bar gets no moves.
BOOL CGUI_Quillon::OnTouchMove(const TouchPoint& pt) {
    if (!MayTakePointer())
        return 0;
    if (RouteMacEntryTouch(2, pt))
        return 1;
    Invalidate();
    if (m_pCurPanel && m_pCurPanel->IsAnimationDone())
        return m_pCurPanel->OnTouchMove(&pt);
    return 0;
}

void CGUI_Quillon::OnGesture(WPARAM, LPARAM lParam) {
    GESTUREINFO info = {};
    // GetGestureInfo requires the structure size to be filled in and fails without it.
    info.cbSize = sizeof info;
    if (GetGestureInfo(reinterpret_cast<HGESTUREINFO>(lParam), &info) && m_pCurPanel)
        m_pCurPanel->OnMessage(&info);
}

// Each record first updates s_raw and only then reaches the bars, because OnRawRelease and
// OnRawDownOrMove take their points from s_raw and not from the record.
void CGUI_Quillon::doTouchData(const TouchMsg* pMsg) {
    if (!m_bInitDone) {
        OutputDebugString(u"System is not ready.\r\n");
        return;
    }
    if (m_bOnHWMute)
        return;
    if (!pMsg) {
        NKDbgPrintfW(u"ERR:[%s]: pTouchEnsemble is NULL\r\n", u"CGUI_Quillon::doTouchData");
        return;
    }
    s_raw.last = POINT{pMsg->x, pMsg->y};
    BYTE c = pMsg->status;
    if (!s_raw.bStarted) {
        // A touch's first record may come with any status but a release or the end.
        if (c != ' ' && c != '/' && c != 'O' && c != kTouchEnd && !IsOrigin(s_raw.last))
            c = '/';
        s_raw.bStarted = 1;
    }
    // A '.' without a noted press also counts as one, so a touch whose first record lay at the
    // origin still gets a down point and a volume channel.
    if (c == '/' || (c == '.' && !s_raw.bDown))
        NoteRawTouchDown();
    else if (c != ' ' && c != 'O' && c != kTouchEnd && !IsOrigin(s_raw.last))
        s_raw.move = s_raw.last;
    // Records of other channels update s_raw too, but reach no bar, cause no beep and do not wake
    // the screen.
    if (pMsg->channel == kScreenChannel) {
        BOOL bBeep = 0, bDone = 0;
        if (IsRelease(c) && m_idPowerState == kPowerOn)
            bDone = OnRawRelease(&bBeep);
        else if (!IsRelease(c) && c != kTouchEnd)
            bBeep = OnRawDownOrMove(c);
        // A finished release has hidden a bar and played its own sound, so the picture viewer must
        // not see it and no second beep may follow.
        if (!bDone) {
            if (m_pAppConfig && GET_PANEL_CLASS_ID(m_pAppConfig->GetData().idCurPanel) == kPicturesClass &&
                FindPanel(kPictureMainPanel))
                OnRawPictureTouch(pMsg);
            if (bBeep)
                PlaySoundEffect(0);
        }
    }
    // Reset only after the dispatch above, which still needs the last move point. The end status
    // is not a release and leaves the state alone.
    if (IsRelease(c)) {
        s_raw.bDown = s_raw.bStarted = 0;
        s_raw.move = POINT{-1, -1};
        s_raw.idVolumeChannel = 0;
    }
}

void CGUI_Quillon::OnRawPictureTouch(const TouchMsg* pMsg) {
    if (auto* viewer = PanelOf<CPanelImageMain>(kPictureMainPanel))
        viewer->OnTouchData(pMsg);
}

const CGUI_Quillon::RawTouchState& CGUI_Quillon::GetRawTouch() {
    return s_raw;
}

// Fixes the volume channel and its level at the moment of the press: a phone call comes before
// speech, and speech before media. A call that ends during the touch therefore does not change
// them. Without a configuration the level is 0.
void CGUI_Quillon::NoteRawTouchDown() {
    s_raw.down = s_raw.last;
    s_raw.bDown = s_raw.bStarted = 1;
    s_raw.dwDownTick = GetTickCount();
    const AppConfigData* data = m_pAppConfig ? &m_pAppConfig->GetData() : nullptr;
    if (m_bPhoneCallActive) {
        s_raw.idVolumeChannel = 2;
        s_raw.dwVolumeAtDown = data ? data->dwVolBluetooth : 0;
    } else if (m_bSpeechOn && (m_bSRActive || IsNaviSpeechAudible())) {
        s_raw.idVolumeChannel = 3;
        s_raw.dwVolumeAtDown = data ? data->dwVolGPS : 0;
    } else {
        s_raw.idVolumeChannel = 1;
        s_raw.dwVolumeAtDown = data ? data->dwVolMedia : 0;
    }
    // A tap without any move then releases at the point where it was pressed.
    s_raw.move = s_raw.last;
}

// Returns 1 when the release was spent on hiding a bar. Otherwise the bars get it, and a beep is
// left to the caller through pbBeep.
BOOL CGUI_Quillon::OnRawRelease(BOOL* pbBeep) {
    if (m_bBacklightOff) {
        ScreenOn();
        *pbBeep = 1;
        TouchUpIfShown(m_pSmartBarMedia, s_raw.move);
    } else {
        // The volume bar is tested first, so one tap hides one bar at most. It stays while the
        // sound is manually muted or a volume ramp is running.
        if (!m_bManualMute && m_pSmartBarVolume && m_pSmartBarVolume->IsShown() && m_bFadeIdle) {
            m_pSmartBarVolume->Show(0, 5000);
            PlaySoundEffect(0);
            return 1;
        }
        if (m_pSmartBarMedia && m_pSmartBarMedia->IsShown()) {
            // A bar shown for a second or less takes the release as an ordinary touch, so the tap
            // during which it appeared does not close it again. The unsigned difference stays
            // right when the tick count wraps.
            if (GetTickCount() - m_pSmartBarMedia->GetShowTick() > kMediaBarHideAfterMs) {
                OutputDebugString(u"##### HIDE SMART BAR MEDIA ######\r\n");
                m_pSmartBarMedia->Show(0, 5000);
                PlaySoundEffect(0);
                return 1;
            }
            m_pSmartBarMedia->OnTouchUp(s_raw.move);
        }
    }
    TouchUpIfShown(m_pSmartBarPhone, s_raw.move);
    TouchUpIfShown(m_pSmartBarDrop, s_raw.move);
    TouchUpIfShown(m_pSmartBarTopBanner, s_raw.move);
    return 0;
}

// A touch on another program's window beeps; so does the first touch after a projection screen.
BOOL CGUI_Quillon::OnRawDownOrMove(BYTE c) {
    BOOL bBeep;
    if (GetForegroundWindow() != g_hMainWnd && !m_bManualMute && c == '/') {
        // Cleared here too, or the next record of the same touch would find the flag set and beep
        // again.
        SetTouchRestoreFlag(0);
        bBeep = 1;
    } else {
        bBeep = GetTouchRestoreFlag();
        if (bBeep)
            SetTouchRestoreFlag(0);
    }
    if (c == '/') {
        TouchDownIfShown(m_pSmartBarMedia, s_raw.down);
        TouchDownIfShown(m_pSmartBarPhone, s_raw.down);
        TouchDownIfShown(m_pSmartBarDrop, s_raw.down);
        TouchDownIfShown(m_pSmartBarTopBanner, s_raw.down);
    }
    return bBeep;
}
