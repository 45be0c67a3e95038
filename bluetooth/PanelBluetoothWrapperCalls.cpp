// Calls: the in-call screen, caller names, the phone-call state for the GUI controller, the call
// audio's direction and the hands-free connection.
#include "base/AppConfig.h"
#include "BtControllerApi.h"
#include "BtControllerText.h"
#include "gui/TexManagerGL.h"
#include "home/SmartBarPhone.h"
#include "home/StatusBarEx.h"
#include "PanelBluetoothCall.h"
#include "PanelBluetoothMain.h"
#include "PanelBluetoothWrapper.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/UIWndProcMessages.h"
#include "windebug.h"

namespace {

constexpr DWORD kInCallPanelId = 0x40001;
constexpr DWORD kAndroidAutoPanelId = 0x17ffff;
constexpr int kLauncherClass = 7;
// Two numberings meet here: CALL_ values arrive in the adapter's record, HF_STATE_ values go to
// the GUI controller. An incoming call is 3 in the first and 1 in the second, so they must not be
// mixed.
enum : DWORD { HF_STATE_INCOMING_CALL = 1, HF_STATE_OUTGOING_CALL = 2, HF_STATE_TALKING = 3 };
enum : DWORD { CALL_ACTIVE = 0, CALL_OUTGOING = 2, CALL_INCOMING = 3 };

} // namespace

// The GUI thread uses the member, the audio-direction thread the atomic copy. Change the status
// only through this setter, or the thread decides on an old value.
void CPanelBluetoothWrapper::SetCallStatus(DWORD status) {
    m_dwCallStatus = status;
    m_pAudioDir->callStatus = status;
}

void CPanelBluetoothWrapper::SetAudioTransferMode(int mode) {
    m_iAudioTransferMode = mode;
    m_pAudioDir->transferMode = mode;
}

// A count above zero brings up a call display and turns Bluetooth music off; zero ends the phone
// state and restores what the call changed.
void CPanelBluetoothWrapper::OnNotifyCallCount(DWORD count) {
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnNotifyCallCount]: dwCount:%d\r\n", count);
    if (m_pPanelCall)
        m_pPanelCall->SetCallCount(count);
    if (count > 0) {
        DWORD current = CurPanelId();
        // On the launcher the call appears in the smart bar and the page stays. Elsewhere the
        // in-call page opens, unless a CarPlay session runs; with Android Auto connected its own
        // panel is requested instead.
        if (static_cast<int>(current >> 16) == kLauncherClass) {
            if (m_pSmartBarPhone && !m_pSmartBarPhone->IsShown())
                m_pSmartBarPhone->Show(1, 0xFFFFFFFF);
        } else if (!m_bAndroidAutoConnected) {
            if (!m_bCarPlaySession && current != kInCallPanelId)
                SwitchPage(4, 1, 0, 0, nullptr, 0);
        } else if (current != kAndroidAutoPanelId) {
            SwitchPage(23, -1, 0, 0, nullptr, 0);
        }
        EnableA2DP(0, "CPanelBluetoothWrapper::OnNotifyCallCount");
        return;
    }
    SetCallStatus(0);
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_PHONE_CALL_STATE, 0, 0);
    if (m_pSmartBarPhone)
        m_pSmartBarPhone->Show(0, 5000);
    // The same three conditions as in OnSRCChanged, so the end of a call does not start music that
    // was silent for another reason.
    if (m_bBTSourceActive && !m_bSpeechActive && !m_bKeyPaused)
        EnableA2DP(1, "CPanelBluetoothWrapper::OnNotifyCallCount");
    // Rearms the automatic unmute for the next call.
    m_bAutoUnmuteMic = 1;
    if (m_hWnd)
        SendMessage(m_hWnd, WM_MSG_RING_TONE, 0, 0);
}

// Completes the record in place, passes it to the smart bar and call panel, then turns its state
// into the call status and a message for the GUI controller.
void CPanelBluetoothWrapper::OnNotifyCallStatus(BtCallRecord* pRecord) {
    if (!pRecord)
        return;
    int index = static_cast<int>(pRecord->index);
    if (index < 0 || index > 6) {
        NKDbgPrintfW(
            u"ERR:[CPanelBluetoothWrapper::OnNotifyCallStatus]: !!! index:%d ERR !!! return !!!!\r\n", index);
        return;
    }
    // Ends both texts before they are read as strings, which limits the name to 31 characters and
    // the number to 19.
    pRecord->szName[31] = pRecord->szNumber[19] = 0;
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnNotifyCallStatus]: index:%d, iCallState:%d\r\n", index,
                 pRecord->state);
    if (index == 0 && m_pSmartBarPhone) {
        m_pSmartBarPhone->SetCallerText(pRecord->szNumber);
        // Translated to the numbering of SetCallStatus: outgoing 2, incoming 1, anything else 3.
        m_pSmartBarPhone->SetCallStatus(pRecord->state == CALL_OUTGOING   ? 2
                                        : pRecord->state == CALL_INCOMING ? 1
                                                                          : 3);
    }
    // A missing name, or one that only repeats the number, is looked up in the phonebook. This has
    // to precede UpdateCallInfo so that the panel gets the name found.
    if (!pRecord->szName[0] || bt_text::Equal(pRecord->szName, pRecord->szNumber, false)) {
        WCHAR name[32];
        if (LookupCallerName(pRecord->szNumber, name, 32))
            bt_text::CopyAtMost(pRecord->szName, 31, name);
    }
    if (m_pPanelCall)
        m_pPanelCall->UpdateCallInfo(*pRecord);
    // The first call has left the ringing state, so the ring tone stops; reports on other calls
    // leave it alone.
    if (index == 0 && pRecord->state != CALL_INCOMING && m_hWnd)
        SendMessage(m_hWnd, WM_MSG_RING_TONE, 0, 0);
    switch (pRecord->state) {
    case CALL_ACTIVE:
        SetCallStatus(3);
        if (m_hWnd)
            PostMessage(m_hWnd, WM_MSG_PHONE_CALL_STATE, 1, HF_STATE_TALKING);
        // Done once until the call count returns to zero, so further active reports don't undo a
        // mute made during the call.
        if (m_bAutoUnmuteMic) {
            NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnNotifyCallStatus]: auto unmute mic \r\n");
            m_bAutoUnmuteMic = 0;
            m_pApi->MicControl(1);
        }
        // Starts the one-second window in which OnNotifyAudioTransferMode may still move the call
        // to hands-free.
        m_dwCallActiveTick = GetTickCount();
        m_bAudioDirChangeFlag = 1;
        NKDbgPrintfW(u"MSG:[%s] m_bAudioDirChangeFlag = %d\r\n",
                     u"CPanelBluetoothWrapper::OnNotifyCallStatus", m_bAudioDirChangeFlag);
        break;
    case CALL_OUTGOING:
        SetCallStatus(2);
        if (m_hWnd)
            PostMessage(m_hWnd, WM_MSG_PHONE_CALL_STATE, 1, HF_STATE_OUTGOING_CALL);
        break;
    case CALL_INCOMING:
        // Sent: the GUI controller is in the phone state before this handler goes on.
        SetCallStatus(1);
        if (m_hWnd)
            SendMessage(m_hWnd, WM_MSG_PHONE_CALL_STATE, 1, HF_STATE_INCOMING_CALL);
        break;
    // Other states reach the panels above but leave the call status as it was.
    default:
        break;
    }
}

// Records the hands-free link and tells the home widget, main panel and status bar. A new link
// also starts the A2DP monitor, with 5 retries and a 5000 ms timer.
void CPanelBluetoothWrapper::OnNotifyHFPConnectState(BOOL bConnected) {
    m_bHFPConnected = bConnected;
    if (bConnected)
        m_dwHFPConnectTick = GetTickCount();
    m_iHFPState = bConnected ? 2 : 0;
    m_bLoadStoredPhonebook = bConnected;
    if (m_pTexManager && m_pTexManager->GetOwner()) {
        BOOL state = bConnected;
        m_pTexManager->GetOwner()->OperateHomeWidget(62, 0, 16, &state);
    }
    if (m_pPanelMain)
        m_pPanelMain->OnHfpConnected(bConnected);
    SetBTStatus(m_iHFPState, m_iSignal, m_iBattery, -1);
    if (bConnected) {
        m_nA2dpReconnectRetries = 5;
        SetTimerOf(TIMER_BT_MONITOR_A2DP_CONNECTION, 5000);
    } else if (m_bDownloading) {
        // A phonebook download cannot outlive the link, so it is closed here with 0 loaded and the
        // panel leaves its download state.
        m_bDownloading = 0;
        if (m_pPanelMain) {
            m_pPanelMain->OnPhonebookLoaded(0);
            m_pPanelMain->OnDownloadFinished();
        }
    }
}

// Keeps 1 for hands-free and folds every other mode to 0 before passing it on.
void CPanelBluetoothWrapper::OnNotifyAudioTransferMode(int mode) {
    SetAudioTransferMode(mode == 1 ? 1 : 0);
    if (m_pPanelCall)
        m_pPanelCall->SetAudioTransferMode(m_iAudioTransferMode);
    if (m_pSmartBarPhone)
        m_pSmartBarPhone->SetHandsFree(m_iAudioTransferMode);
    // Hands-free, or a report more than a second into an active call, ends the automatic switch.
    // With the call active at tick 10000, a report at 10400 can still trigger it; one at 11500
    // clears the flag, and the chosen mode stays.
    if (mode == 1 || (GetTickCount() - m_dwCallActiveTick > 1000 && m_dwCallStatus == 3))
        m_bAudioDirChangeFlag = 0;
    if (m_bAudioDirChangeFlag && m_dwCallStatus == 3 && m_bAndroidAutoConnected && mode != 1) {
        NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnNotifyAudioTransferMode]: %d, auto switch to handfree "
                     u"because AAP connected\r\n",
                     mode);
        // The thread gets its own heap-held reference, which keeps the shared state alive even if
        // the controller goes first. The thread deletes the holder; if it could not be created,
        // the branch below does.
        auto* state = new std::shared_ptr<AudioDirState>(m_pAudioDir);
        HANDLE thread = CreateThread(nullptr, 0, AutoChangeAudioDirThreadPro, state, 0, nullptr);
        if (thread) {
            CeSetThreadPriority(thread, 250);
            // Closing the handle only gives up the reference to the thread, which runs on.
            CloseHandle(thread);
        } else {
            delete state;
        }
    }
    NKDbgPrintfW(u"MSG:[%s] m_bAudioDirChangeFlag = %d, mode=%d\r\n",
                 u"CPanelBluetoothWrapper::OnNotifyAudioTransferMode", m_bAudioDirChangeFlag, mode);
}

// Reads the two values once, whole, after its sleep; a controller gone meanwhile is left alone.
DWORD WINAPI CPanelBluetoothWrapper::AutoChangeAudioDirThreadPro(LPVOID lpParameter) {
    // Takes the reference into a local before freeing the holder, so the state lasts until the
    // thread returns.
    std::shared_ptr<AudioDirState> state = *static_cast<std::shared_ptr<AudioDirState>*>(lpParameter);
    delete static_cast<std::shared_ptr<AudioDirState>*>(lpParameter);
    // Gives the call half a second to settle. If it ends or turns hands-free meanwhile, the check
    // below sees status 0 or mode 1 and sends nothing.
    Sleep(500);
    DWORD callStatus = state->callStatus;
    int mode = state->transferMode;
    if (state->alive && callStatus == 3 && mode != 1) {
        NKDbgPrintfW(u"MSG:AutoChangeAudioDirThreadPro: AUDIO_TRANSFER_MODE_HANDFREE\r\n");
        state->api->AudioTransfer(1);
        NKDbgPrintfW(u"MSG:AutoChangeAudioDirThreadPro: AUDIO_TRANSFER_MODE_HANDFREE OK\r\n");
    } else {
        NKDbgPrintfW(u"MSG:AutoChangeAudioDirThreadPro: skip, m_dwCallStatus=%d, AudioStatus=%d\r\n",
                     callStatus, mode);
    }
    return 0;
}
