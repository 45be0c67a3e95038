// Phone-call audio: a call of either phone claims the bus for the phone at the phone volume, wakes an
// idle unit and suspends the manual mute; its end gives the audio, the screen and the mute back.
#include <algorithm>

#include "GUI_Quillon.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarVolume.h"
#include "home/StatusBarEx.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "projection/CarplayAdapter.h"
#include "UITimers.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/CommanderEx.h"

namespace {

constexpr DWORD kPowerOn = 1;
constexpr DWORD kPhoneSrc = 11;
constexpr PanelId kInCallPanelId = 0x40001;
const WCHAR kMethod[] = u"CGUI_Quillon::ProcessPhoneCallState";

} // namespace

// Runs from ProcessPhoneCallState when the first phone becomes active, before m_bPhoneCallActive
// is set, so anything called from here still sees the old flag. The codec work for the call
// follows afterwards, by state.
void CGUI_Quillon::OnCallBegins() {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnPhoneCallState]: process phone-call bActive=1\r\n");
    if (m_idPowerState != kPowerOn) {
        if (m_pCommander)
            m_pCommander->SendCmd(1, 1, FALSE);
        PowerOn();
    }
    if (m_bBacklightOff) {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnPhoneCallState]: BKL_SetBackLight\r\n");
        ScreenOn();
    }
    // m_bSpeechOn itself is not cleared here, and OnCallIdle reads it again to choose the volume.
    if (m_bSpeechOn) {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnPhoneCallState]: OnSpeechTerminate\r\n");
        if (m_pAudioCodec)
            m_pAudioCodec->SetMixerOn(0, 1);
    }
    ShowVolumeBar(FALSE, 5000);
    if (m_pSmartBarMedia && m_pSmartBarMedia->IsShown())
        m_pSmartBarMedia->Show(FALSE, 5000);
}

// Reached only when both phones report state 0 and a codec exists, which is why m_pAudioCodec is
// used unchecked. m_bPhoneCallActive still has its earlier value here.
void CGUI_Quillon::OnCallIdle(LPARAM) {
    NKDbgPrintfW(u"MSG:[%s]: # HF_STATE_IDLE #\r\n", kMethod);
    const AppConfigData& data = m_pAppConfig->GetData();
    // Speech wins over reverse, and reverse caps the media volume at 7. A media volume of 20 gives
    // 7 while reversing and 20 otherwise; 5 stays 5 in both cases.
    int v = m_bSpeechOn ? static_cast<int>(data.dwVolGPS)
                        : (m_bOnReverseMode ? std::min(static_cast<int>(data.dwVolMedia), 7)
                                            : static_cast<int>(data.dwVolMedia));
    m_pAudioCodec->InitMainVolume(v, m_bSpeechOn);
    m_pAudioCodec->DuckAudio(1, 0, 1, 1000, 5);
    // Blocks the calling thread for half a second between the duck request and the release of the
    // phone's bus.
    Sleep(500);
    m_pAudioCodec->ReleaseAudioBus(kPhoneSrc);
    m_pAudioCodec->SetHFStatus(0);
    m_pAudioCodec->ChangeWorkMode(5);
    if (m_bManualPowerOn) {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnPhoneCallState]: Hangup #2#\r\n");
        // Leaves the in-call page only if it is still the current one and the page before it was
        // not an idle page; otherwise the current page stays.
        if (data.idCurPanel == kInCallPanelId && GET_PANEL_CLASS_ID(data.idPrePanel) != UI_CLASS_IDLE)
            ReturnToPrevPanel(0);
    } else {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnPhoneCallState]: Hangup #1#\r\n");
        // m_bManualPowerOn is clear, so the unit goes back to idle, except while reversing, when
        // it stays on.
        if (!m_bOnReverseMode) {
            SwitchPage(1, -1, 0, 0, nullptr, 0);
            PowerIdle();
        }
    }
    // The flag is set by OnCallRinging and cleared before the mute is restored, so a repeated idle
    // message does not mute a second time.
    if (!m_bMuteSuspendedByCall)
        return;
    m_bMuteSuspendedByCall = 0;
    m_bManualMute = 1;
    ShowVolumeBar(TRUE, 5000);
    if (m_pSmartBarVolume) {
        m_pSmartBarVolume->SetMute(1);
        m_pSmartBarVolume->SetVolume(0, 0);
    }
    SetTimer(m_hWnd, TIMER_MUTE_INDICATOR, TIMER_MUTE_CHECK_MS, nullptr);
}

void CGUI_Quillon::OnCallRinging(DWORD state, LPARAM lParam) {
    NKDbgPrintfW(u"MSG:[%s]: # HF_STATE_INCOMING_CALL/HF_STATE_OUTGOING_CALL #\r\n", kMethod);
    // A second ringing message finds m_bManualMute already clear and skips this block, leaving
    // m_bMuteSuspendedByCall set for OnCallIdle.
    if (m_bManualMute) {
        KillTimer(m_hWnd, TIMER_MUTE_INDICATOR);
        m_bMuteSuspendedByCall = 1;
        m_bManualMute = 0;
        ShowVolumeBar(FALSE, 5000);
        if (m_pSmartBarVolume)
            m_pSmartBarVolume->SetMute(0);
    }
    m_pAudioCodec->SetHFStatus(static_cast<int>(state));
    m_pAudioCodec->InitMainVolume(static_cast<int>(m_pAppConfig->GetData().dwVolBluetooth), 0);
    m_pAudioCodec->DuckAudio(1, 0, 1, 800, 5);
    // The bus request takes the whole lParam, including the phone number in its high word, while
    // SetHFStatus gets the state alone.
    m_pAudioCodec->RequestAudioBus(kPhoneSrc, static_cast<int>(lParam));
    m_pAudioCodec->ChangeWorkMode(5);
}

// Called once per change, after m_bPhoneCallActive is updated. Panels and status bar hear of both
// start and end; the volume steps below run only at the end, with the unit on and a codec present.
void CGUI_Quillon::OnCallActiveChanged(BOOL bActive, LPARAM lParam) {
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnPhoneCallState(bActive, static_cast<int>(lParam));
    if (m_pStatusBar)
        m_pStatusBar->SetEQStatus(bActive);
    if (bActive || m_idPowerState != kPowerOn || !m_pAudioCodec)
        return;
    m_pAudioCodec->SetMainVolume(0, TRUE);
    int v = 0;
    if (m_bOnReverseMode) {
        v = MainVolumeTarget(kMethod);
    } else {
        v = static_cast<int>(m_pAppConfig->GetData().dwVolMedia);
        NKDbgPrintfW(u"MSG:[%s]: mute main audio after phone call end\r\n", kMethod);
    }
    m_pAudioCodec->InitMainVolume(v, 0);
    // Read back from the codec, so the stored target is the volume the codec reports rather than
    // the one requested.
    m_iVolumeTarget = m_pAudioCodec->GetMainVolume();
    m_pAudioCodec->DuckAudio(1, 0, 1, 1500, 5);
}

void CGUI_Quillon::ProcessPhoneCallState(WPARAM wParam, LPARAM lParam) {
    NKDbgPrintfW(u"MSG:[OnPhoneCallState]: wParam[%d] lParam[0x%x] speech[%d] active[%d] callstatus[%d]\r\n",
                 static_cast<int>(wParam), static_cast<unsigned>(lParam), m_bSpeechOn, m_bPhoneCallActive,
                 m_dwCallStatus);
    // The low word is the call state and the high word the phone: 0x10003 is state 3 on phone 1.
    // wParam is nonzero while that phone is active.
    DWORD state = static_cast<DWORD>(lParam) & 0xFFFF;
    DWORD phone = static_cast<DWORD>(lParam) >> 16;
    if (phone == 0) {
        m_dwBTPhoneStatus = static_cast<DWORD>(wParam);
        m_dwBTCallState = state;
        CCarplayAdapter::GetInstance()->SetBluetoothPhoneStatus(static_cast<DWORD>(wParam));
    } else if (phone == 1) {
        m_dwCarPlayPhoneStatus = static_cast<DWORD>(wParam);
        m_dwCarPlayCallState = state;
    }
    // Either phone keeps the call active, so one hanging up does not end it while the other's
    // status is nonzero.
    BOOL bActive = m_dwBTPhoneStatus || m_dwCarPlayPhoneStatus;
    if (bActive && !m_bPhoneCallActive)
        OnCallBegins();
    m_dwCallStatus = state;
    if (m_pAudioCodec) {
        switch (state) {
        case 0:
            // If Bluetooth reports 0 while CarPlay is still in state 3, the bus and volume stay
            // with the call.
            if (m_dwBTCallState == 0 && m_dwCarPlayCallState == 0)
                OnCallIdle(lParam);
            break;
        case 1:
        case 2:
            OnCallRinging(state, lParam);
            break;
        case 3:
            NKDbgPrintfW(u"MSG:[%s]: # HF_STATE_TALKING #\r\n", kMethod);
            m_pAudioCodec->InitMainVolume(static_cast<int>(m_pAppConfig->GetData().dwVolBluetooth), 0);
            m_pAudioCodec->DuckAudio(1, 0, 1, 400, 5);
            Sleep(50);
            m_pAudioCodec->SetHFStatus(3);
            // True only for phone 0: 0x00003 changes the work mode, 0x10003 does not.
            if (static_cast<DWORD>(lParam) < 0x10000)
                m_pAudioCodec->ChangeWorkMode(2);
            break;
        case 4:
            NKDbgPrintfW(u"MSG:[%s]: # HF_STATE_TERMINATING #\r\n", kMethod);
            m_pAudioCodec->SetHFStatus(4);
            break;
        case 5:
        case 6:
        case 7:
            NKDbgPrintfW(u"MSG:[%s]: # HF_STATE_WAITING_CALL / HF_STATE_NO_HELD_CALL / "
                         u"HF_STATE_HELD_CALL_NO_ACTIVE_CALL #\r\n",
                         kMethod);
            m_pAudioCodec->SetHFStatus(static_cast<int>(state));
            m_pAudioCodec->InitMainVolume(static_cast<int>(m_pAppConfig->GetData().dwVolBluetooth), 0);
            m_pAudioCodec->DuckAudio(1, 0, 1, 400, 50);
            m_pAudioCodec->RequestAudioBus(kPhoneSrc, static_cast<int>(lParam));
            break;
        default:
            break;
        }
    }
    BOOL bChanged = bActive != m_bPhoneCallActive;
    // Stored before the notification, so panels that look at the flag see the new state.
    m_bPhoneCallActive = bActive;
    if (bChanged)
        OnCallActiveChanged(bActive, lParam);
}
