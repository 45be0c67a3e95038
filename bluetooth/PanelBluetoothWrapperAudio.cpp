// Bluetooth music: the A2DP connection and stream, the car's A2DP sound, the phone's play state and
// position, and the play and pause sequencing.
#include "base/AppConfig.h"
#include "BtControllerApi.h"
#include "PanelBluetoothA2dp.h"
#include "PanelBluetoothMain.h"
#include "PanelBluetoothWrapper.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/KeyManager.h"
#include "windebug.h"

namespace {

constexpr DWORD kBluetoothMusicPanelId = 0x40002;
// A source saved at stream start is resumed only if the stream ends less than 20 seconds later.
constexpr DWORD kA2dpSourceReturnMs = 20000;
constexpr DWORD kRawKeyPlay = 80;

// Takes the high word of a source or panel id, so callers shift by 16 first: 0x40002 gives class
// 4, which matches.
bool IsBluetoothClass(DWORD idClass) {
    return idClass == 4 || idClass == 11 || idClass == 18 || idClass == 22;
}

} // namespace

// Compares whole ids, not classes: 0x40002 matches, while the in-call panel 0x40001 of the same
// class does not.
BOOL CPanelBluetoothWrapper::IsPhoneLinkScreen(DWORD idPanel) const {
    return idPanel == kBluetoothMusicPanelId || idPanel == 0xbffff || idPanel == 0x12ffff ||
           idPanel == 0x16ffff;
}

// Sends the switch to the adapter on the first call and then only on a change, so callers may
// repeat a request freely. Before the module is initialized the request is dropped, not
// remembered; it has to be made again afterwards.
void CPanelBluetoothWrapper::EnableA2DP(BOOL bEnable, const char* reason) {
    if (!m_bIsInit)
        return;
    // Folded to 1 or 0 so that two different non-zero values don't count as a change.
    bEnable = bEnable ? 1 : 0;
    if (!m_bA2dpEnableSent || bEnable != m_bA2dpEnableLast) {
        NKDbgPrintfW(u"#### EnableA2DP:%d ,reason:%S\r\n", bEnable, reason);
        m_pApi->A2DPSoundControl(bEnable, -1);
        m_bA2dpEnableLast = bEnable;
    }
    m_bA2dpEnableSent = 1;
}

// Bluetooth music sounds only while its source is active, no speech session runs and the pause key
// has not held it. Any other case, even on a Bluetooth source, takes the path below.
void CPanelBluetoothWrapper::OnSRCChanged(int idSrc) {
    m_bBTSourceActive = IsBluetoothClass(static_cast<DWORD>(idSrc) >> 16);
    if (m_bBTSourceActive && !m_bSpeechActive && !m_bKeyPaused) {
        EnableA2DP(1, "CPanelBluetoothWrapper::OnSRCChanged");
        return;
    }
    // Clearing this lets the next stream start or play report claim the audio source again.
    m_bA2dpVolumeOn = 0;
    if (m_iPlayState == 2)
        m_pApi->MusicControl(1);
    EnableA2DP(0, "CPanelBluetoothWrapper::OnSRCChanged");
}

// With Android Auto connected, a new connection is only recorded; a disconnect still runs through
// the whole cleanup.
void CPanelBluetoothWrapper::OnNotifyA2dpConnected(BOOL bConnected) {
    m_bA2dpConnected = bConnected;
    if (m_bAndroidAutoConnected && bConnected)
        return;
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, 11, bConnected);
    CAppConfig* config = Config();
    // Class 0 stands for no source, and also results when there is no configuration; a connection
    // then turns the sound on.
    DWORD idClass = config ? config->GetData().idCurSRC >> 16 : 0;
    if (bConnected && (idClass == 4 || idClass == 0 || IsPhoneLinkScreen(CurPanelId()))) {
        EnableA2DP(1, "CPanelBluetoothWrapper::OnNotifyA2dpConnected");
    } else {
        EnableA2DP(0, "CPanelBluetoothWrapper::OnNotifyA2dpConnected");
        m_bA2dpVolumeOn = 0;
        m_idSavedSource = 0;
    }
    if (m_pPanelA2dp)
        m_pPanelA2dp->SetA2dpConnected(bConnected);
    if (m_pPanelMain)
        m_pPanelMain->OnA2dpConnected(bConnected);
    // Without a connection no play report can be relied on, so a stale 2 must not make Play() skip
    // its command.
    if (!bConnected)
        m_iA2dpAudioState = m_iPlayState = 0;
}

// Acts on source 3 alone. State 1 means streaming: it starts the playback-info timer and may claim
// the audio source; any other state stops the timer and may hand the source back.
void CPanelBluetoothWrapper::OnNotifyAudioSourceState(int source, int state) {
    if (source != 3) {
        NKDbgPrintfW(
            u"MSG:[CPanelBluetoothWrapper::OnNotifyAudioSourceState]: src:%d,state:%d,m_bA2dpVolumeOn:%d\r\n",
            source, state, m_bA2dpVolumeOn);
        return;
    }
    m_iA2dpAudioState = state == 1 ? 2 : 0;
    if (state == 1)
        SetTimerOf(TIMER_BT_UPDATE_PLAYBACK_INFO, 1000);
    else
        KillTimerOf(TIMER_BT_UPDATE_PLAYBACK_INFO);
    CAppConfig* config = Config();
    DWORD idCurSRC = config ? config->GetData().idCurSRC : 0;
    DWORD current = CurPanelId();
    if (state == 1 && !m_bA2dpVolumeOn && IsPhoneLinkScreen(current)) {
        m_bA2dpVolumeOn = 1;
        m_dwA2dpVolumeOnTick = GetTickCount();
        m_idSavedSource = 0;
        // Remembered only if another, non-Bluetooth source was really playing; otherwise it stays
        // 0 and nothing is resumed later.
        if (GetCurrentSrcPlayingStatus() && !IsBluetoothClass(idCurSRC >> 16))
            m_idSavedSource = idCurSRC;
        SwitchMediaClassSRC(current, 0);
        SwitchAudioSRC(1, 0, 400, 1);
    } else if (state != 1 && m_bA2dpVolumeOn && current != kBluetoothMusicPanelId &&
               IsPhoneLinkScreen(current) && m_idSavedSource &&
               GetTickCount() - m_dwA2dpVolumeOnTick < kA2dpSourceReturnMs) {
        // A short stream on a phone-link screen other than the music panel gives way to the saved
        // source. Started at tick 1000 and ended at 15000, it lasted 14000 ms, below the limit, so
        // the source returns and a play key press follows.
        EnableA2DP(0, "CPanelBluetoothWrapper::OnNotifyAudioSourceState");
        SwitchMediaClassSRC(m_idSavedSource, 0);
        CKeyManager::GetInstance()->OnKeyDown(kRawKeyPlay);
        CKeyManager::GetInstance()->OnKeyUp(kRawKeyPlay, 0);
        m_idSavedSource = 0;
    }
}

// Claims the source as a stream start does, but saves none to return to. m_bA2dpVolumeOn makes
// whichever report comes first do the switch, and the other skip it.
void CPanelBluetoothWrapper::OnNotifyPlayStatus(int state) {
    if (m_bAndroidAutoConnected)
        return;
    m_iPlayStateCopy = m_iPlayState = state;
    if (m_pPanelA2dp)
        m_pPanelA2dp->SetPlayState(state);
    DWORD current = CurPanelId();
    if (state == 2 && !m_bA2dpVolumeOn && IsPhoneLinkScreen(current)) {
        m_bA2dpVolumeOn = 1;
        SwitchMediaClassSRC(current, 0);
        SwitchAudioSRC(1, 0, 400, 1);
    }
}

void CPanelBluetoothWrapper::OnNotifyPlayPosition(const BtPlayPosition* pRecord) {
    if (!pRecord || m_bAndroidAutoConnected)
        return;
    if (m_pPanelA2dp) {
        // Whole seconds: a track shorter than 1000 ms gives total 0 and takes the reset branch,
        // which also avoids a division by zero.
        DWORD total = pRecord->total / 1000, position = pRecord->position / 1000;
        bool dragging = m_pPanelA2dp->IsProgressDragging();
        if (position <= total && total > 0) {
            // The bar runs from 0 to 512: 45 of 180 seconds gives 45 * 512 / 180 = 128. While the
            // user drags it, only the times are updated.
            if (!dragging)
                m_pPanelA2dp->SetProgress(static_cast<int>(static_cast<uint64_t>(position) * 512 / total));
            m_pPanelA2dp->SetElapsedTime(static_cast<int>(position));
            m_pPanelA2dp->SetRemainingTime(static_cast<int>(total - position));
        } else {
            if (!dragging)
                m_pPanelA2dp->SetProgress(0);
            m_pPanelA2dp->SetElapsedTime(0);
            m_pPanelA2dp->SetRemainingTime(0);
        }
    }
    // Position records also correct a missed play report. State 2 takes the full path, which may
    // claim the source; every other value is stored as 1.
    if (pRecord->state == 2 && m_iPlayState != 2) {
        OnNotifyPlayStatus(2);
    } else if (pRecord->state != 2 && m_iPlayState != 1) {
        m_iPlayStateCopy = m_iPlayState = 1;
        if (m_pPanelA2dp)
            m_pPanelA2dp->SetPlayState(1);
    }
}

void CPanelBluetoothWrapper::Play() {
    if (m_iPlayState != 2)
        m_pApi->MusicControl(2);
    EnableA2DP(1, "CPanelBluetoothWrapper::Play");
}

// Play and pause requests share one timer and clear each other's flag, so the last one made within
// the 10 ms wins. The car's sound is enabled at once, ahead of the play command.
void CPanelBluetoothWrapper::PreparePlay() {
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::PreparePlay]: playStatus:%d\r\n", m_iPlayState);
    m_bPendingPause = 0;
    m_bPendingPlay = 1;
    EnableA2DP(1, "CPanelBluetoothWrapper::PreparePlay");
    SetTimerOf(TIMER_BT_PLAY_PAUSE, 10);
}

void CPanelBluetoothWrapper::PreparePause() {
    m_bPendingPlay = 0;
    m_bPendingPause = 1;
    SetTimerOf(TIMER_BT_PLAY_PAUSE, 10);
}

// The timer is stopped first because window timers repeat. A pause is sent only if the phone is
// playing; a play is followed by an audio fade.
void CPanelBluetoothWrapper::OnTimerPlayPause() {
    KillTimerOf(TIMER_BT_PLAY_PAUSE);
    if (m_bPendingPause) {
        m_bPendingPause = 0;
        if (m_iPlayState == 2)
            m_pApi->MusicControl(1);
    } else if (m_bPendingPlay) {
        m_bPendingPlay = 0;
        Play();
        RequestAudioFade(1, 0, 43, 1, 1600);
    }
}
