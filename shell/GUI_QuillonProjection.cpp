// The projected phones as the shell sees them: the CarPlay session and its modes, ducking, projected
// calls and Siri, the Android Auto connection, the connected banners and the CarPlay service start.
#include "base/ShellFlags.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "GUI_Quillon.h"
#include "home/PanelApp.h"
#include "home/PanelGuidanceVoice.h"
#include "home/SmartBarTopBanner.h"
#include "home/SmartBarVolume.h"
#include "media/PanelMediaWrapper.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "projection/CarplayAdapter.h"
#include "projection/PanelCarPlay.h"
#include "settings/PanelSettingWrapper.h"
#include "UITimers.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"

namespace {

constexpr UINT kCarPlayWidget = 71;
constexpr UINT kWidgetPlugState = 16;
constexpr int kCarPlaySource = 16;
constexpr DWORD kBannerHideMs = 5000;
constexpr DWORD kBannerShowMs = 10000;
// The order is the index into the array from GetCurrentModes; moving an entry would read another
// mode's owner.
enum CarPlayModeIndex {
    MODE_SCREEN,
    MODE_MAIN_AUDIO,
    MODE_PHONE,
    MODE_SPEECH_ENTITY,
    MODE_SPEECH,
    MODE_NAVI
};

} // namespace

void CGUI_Quillon::OnCarPlayArrived() {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnCarPlayArrived]: ....\r\n");
    // Stored before the check below, because both power paths need it: PowerOnSource starts a
    // phone that has just arrived, and PowerIdleOperatingStart refuses idle for four seconds.
    m_dwCarPlayArrivedTick = GetTickCount();
    if (m_bPowerOperating)
        return;
    OnCarPlayMsg(1, 1);
    OnAvailableSourceChanged(kCarPlaySource, 1);
}

// Unlike an arrival, a removal is passed on even while a power operation runs.
void CGUI_Quillon::OnCarPlayRemove() {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnCarPlayRemove]: ....\r\n");
    OnCarPlayMsg(1, 0);
    OnAvailableSourceChanged(kCarPlaySource, 0);
}

// First hands the message to the panels that exist, then updates the shell's own state by type.
// The panels therefore still see the shell's old session flag when they are called.
void CGUI_Quillon::OnCarPlayMsg(WPARAM wParam, LPARAM lParam) {
    int type = static_cast<int>(wParam), value = static_cast<int>(lParam);
    if (auto* carplay = PanelOf<CPanelCarPlay>(kCarPlayPanelId))
        carplay->OnCarPlayMsg(wParam, lParam);
    if (auto* setting = PanelOf<CPanelSettingWrapper>(kSettingWrapperId))
        setting->OnCarPlayMsg(wParam, lParam);
    if (auto* app = PanelOf<CPanelApp>(kAppPanelId))
        app->OnCarPlayStatus(type, value);
    if (auto* media = PanelOf<CPanelMediaWrapper>(kMediaWrapperId))
        media->OnCarPlayMsg(type, value);
    // Only a removal (type 1, value 0) creates a missing Bluetooth panel, so that it still hears
    // of it; other messages are dropped if there is none.
    if (auto* bt = PanelOf<CPanelBluetoothWrapper>(kBluetoothWrapperId)) {
        bt->OnCarPlayMsg(type, value);
    } else if (type == 1 && value == 0 && CreatePanel(MAKE_PANEL_ID(UI_CLASS_BT, 0))) {
        if (auto* created = PanelOf<CPanelBluetoothWrapper>(kBluetoothWrapperId))
            created->OnCarPlayMsg(1, 0);
    }
    const AppConfigData& data = m_pAppConfig->GetData();
    switch (type) {
    case 2:
        OperateHomeWidget(kCarPlayWidget, 0, kWidgetPlugState, &value);
        // The session flag and source table are updated before the banner is tested, so they stay
        // right when there is no banner. PowerOnSource relies on this flag.
        m_bCarPlaySession = value;
        m_dwAvailableSRC[kCarPlaySource] = value;
        if (!m_pSmartBarTopBanner)
            break;
        if (!value) {
            // Showing needs more than a session: the phone must be set to take the initial screen,
            // automatic switching must be on and the home panel must not be open.
            m_pSmartBarTopBanner->Show(FALSE, kBannerHideMs);
        } else if (CCarplayAdapter::GetInstance()->IsInitialScreenToPhone() && GetProjectionAutoSwitch() &&
                   data.idCurPanel != kHomePanelId) {
            m_pSmartBarTopBanner->SetText(u"Apple CarPlay Connected");
            m_pSmartBarTopBanner->SetTargetPanel(kCarPlayPanelId);
            m_pSmartBarTopBanner->Show(TRUE, kBannerShowMs);
        }
        break;
    case 4:
        if (value)
            m_dwCarPlayStateTick = GetTickCount();
        break;
    case 6: {
        // The message value is not used; the modes are read afresh, and only an owner of exactly 1
        // sets a flag. Type 8 depends on the navigation flag set here.
        const DWORD* modes = CCarplayAdapter::GetInstance()->GetCurrentModes();
        m_bCarPlaySpeech = modes[MODE_SPEECH_ENTITY] == 1;
        m_bCarPlayNavi = modes[MODE_NAVI] == 1;
        break;
    }
    // Ducking starts speech only for a value below 100, with phone navigation active, audible
    // guidance and no phone call.
    case 8:
        NKDbgPrintfW(u"MSG:[%s]: CARPLAY_DUCK_STATUS %d\r\n", u"CGUI_Quillon::OnCarPlayMsg", value);
        // The phone's navigation prompt counts as a navigation prompt of the unit's.
        if (value < 100 && m_bCarPlayNavi && IsNaviSpeechAudible() && !m_bPhoneCallActive)
            OnSpeechStart(0, 1);
        break;
    case 9:
        NKDbgPrintfW(u"MSG:[%s]: CARPLAY_UNDUCK_STATUS \r\n", u"CGUI_Quillon::OnCarPlayMsg");
        // Speech is not ended at once: the flag marks the release and the timer carries it out 500
        // ms later.
        m_bSpeechReleasePending = 1;
        SetTimer(m_hWnd, TIMER_SPEECH_TERMINATE, 500, nullptr);
        break;
    case 11:
        NKDbgPrintfW(u"---CARPLAY_PHONE_AUDIO_FORMAT=%d---\r\n", value);
        // SendMessage returns only after the window has handled the call state, so the codec
        // changes mode after that.
        SendMessage(m_hWnd, WM_MSG_PHONE_CALL_STATE, 1, 0x10003);
        if (m_pAudioCodec) {
            m_pAudioCodec->DuckAudio(1, 0, 1, 1000, 50);
            // A value of 16 selects mode 3, 64 selects mode 4 and anything else mode 2.
            m_pAudioCodec->ChangeWorkMode(value == 16 ? 3 : value == 64 ? 4 : 2);
        }
        break;
    case 14:
        NKDbgPrintfW(u"---CARPLAY_SIRI_AUDIO_FORMAT=%d---\r\n", value);
        // Siri's sound plays at the guidance volume. The target is read back last, from the codec,
        // so it holds the level actually set.
        if (m_bSRActive && m_pAudioCodec) {
            m_pAudioCodec->InitMainVolume(static_cast<int>(data.dwVolGPS), 1);
            Sleep(100);
            m_pAudioCodec->DuckAudio(0, 0, 1, -1, 50);
            m_iVolumeTarget = m_pAudioCodec->GetMainVolume();
        }
        break;
    default:
        break;
    }
}

// Updates the shell's state first and passes the message to the panels afterwards, the reverse of
// OnCarPlayMsg. Kinds not handled here are still passed on.
void CGUI_Quillon::OnAndroidAutoMsg(WPARAM wParam, LPARAM lParam) {
    NKDbgPrintfW(u"MSG:[%s]: wParam=%d, lParam=%d\n", u"CGUI_Quillon::OnAndroidAutoMsg",
                 static_cast<int>(wParam), static_cast<int>(lParam));
    int kind = static_cast<int>(wParam);
    DWORD value = static_cast<DWORD>(lParam);
    if (kind == 1) {
        // For kind 1 the value packs two flags: the low word is the connection, the high word
        // allows the banner. 0x10001 connects and may show it, 0x00001 connects and hides it, 0
        // disconnects.
        BOOL bConnected = LOWORD(value);
        // Voice and kind 4 values belong to one connection and must not carry over into the next.
        if (!bConnected) {
            m_bAndroidAutoVoice = 0;
            m_dwAndroidAutoKind4 = 0;
        }
        m_bAndroidAutoConnected = bConnected;
        if (auto* bt = PanelOf<CPanelBluetoothWrapper>(kBluetoothWrapperId))
            bt->OnAndriodAutoConnectStatus(bConnected);
        if (m_pSmartBarTopBanner) {
            if (!bConnected || !HIWORD(value)) {
                m_pSmartBarTopBanner->Show(FALSE, kBannerHideMs);
            } else if (m_pAppConfig->GetData().idCurPanel != kHomePanelId && GetProjectionAutoSwitch()) {
                m_pSmartBarTopBanner->SetText(u"Android Auto Connected");
                m_pSmartBarTopBanner->SetTargetPanel(kAndroidAutoPanelId);
                m_pSmartBarTopBanner->Show(TRUE, kBannerShowMs);
            }
        }
    } else if (kind == 2) {
        m_bAndroidAutoVoice = static_cast<BOOL>(value);
    } else if (kind == 4) {
        m_dwAndroidAutoKind4 = value;
    }
    if (auto* voice = PanelOf<CPanelGuidanceVoice>(kGuidanceVoicePanelId))
        voice->OnAndroidAutoMsg(kind, static_cast<int>(value));
    if (auto* app = PanelOf<CPanelApp>(kAppPanelId))
        app->OnAndroidAutoMsg(kind, static_cast<int>(value));
    if (auto* media = PanelOf<CPanelMediaWrapper>(kMediaWrapperId))
        media->OnAndroidAutoMsg(kind, static_cast<int>(value));
}

// Follows the phone when it already owns the screen. The timer is killed in either case, so there
// is one attempt.
void CGUI_Quillon::AutoSwitchCarPlayScreen() {
    const DWORD* modes = CCarplayAdapter::GetInstance()->GetCurrentModes();
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::AutoSwitchCarPlayScreen]: mode->screen=%d\r\n", modes[MODE_SCREEN]);
    if (modes[MODE_SCREEN] == 1)
        SwitchPage(UI_CLASS_CARPLAY, -1, 0, 0x10000, nullptr, 0);
    KillTimer(m_hWnd, TIMER_CARPLAY_SWITCH_SCREEN);
    // Brings the volume bar back over the new page, so a manual mute stays visible.
    if (m_bManualMute && m_pSmartBarVolume)
        m_pSmartBarVolume->Show(TRUE, 5000);
}

// The counterpart of AutoSwitchCarPlayScreen: it opens the CarPlay page only when the phone does
// not own the screen yet.
void CGUI_Quillon::AutoRequestCarPlayScreen() {
    const DWORD* modes = CCarplayAdapter::GetInstance()->GetCurrentModes();
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::AutoRequestCarPlayScreen]: mode->screen=%d\r\n", modes[MODE_SCREEN]);
    if (modes[MODE_SCREEN] != 1)
        SwitchPage(UI_CLASS_CARPLAY, -1, 0, 0, nullptr, 0);
    KillTimer(m_hWnd, TIMER_CARPLAY_REQUEST_SCREEN);
}

// Timer 118 is killed at its first tick: the service is started once.
void CGUI_Quillon::OnCarPlayServiceStart() {
    KillTimer(m_hWnd, TIMER_CARPLAY_SERVICE);
    CCarplayAdapter* adapter = CCarplayAdapter::GetInstance();
    if (adapter->IsServiceStarted())
        return;
    NKDbgPrintfW(u".....start CarPlay service.... \r\n");
    // The power state is given before Init, so the service starts with the current one. The object
    // itself is the callback's context and has to outlive the service.
    adapter->SetPowerState(static_cast<int>(m_idPowerState));
    adapter->Init(m_pTexManager, m_hWnd, OnCarPlayMacState, this);
    adapter->SetReverseMode(m_bOnReverseMode);
}

void CGUI_Quillon::OnCarPlayMacState(void* pContext, int state) {
    auto* pThis = static_cast<CGUI_Quillon*>(pContext);
    if (!pThis)
        return;
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnCarPlayMacState]: %d\r\n", state);
    // Only state 0 turns the entry mode on; any other state turns it off.
    pThis->m_bMacEntryMode = state == 0;
}
