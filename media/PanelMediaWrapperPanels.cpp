// What the controller does with the shell's events: power, source and page changes, reverse gear,
// speech recognition, mute, calls, the parking brake, playback holds and storage devices.
#include "PanelMediaDevice.h"
#include "PanelMediaLibrary.h"
#include "PanelMediaMain.h"
#include "PanelMediaWrapper.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

#include <string_view>

namespace {

// This is compared with the whole panel id, not its class, so video comes back only on this one
// panel.
constexpr PanelId kNowPlayingId = 0x20000;

// The storage type of a driver prefix ("DSK2:"), 0 for another.
int StorageTypeOf(const WCHAR* name) {
    if (!name)
        return 0;
    // Only the start of the name counts, so "DSK2:" followed by any path gives 8. The null check
    // has to come first, because a string view cannot be built from a null pointer.
    std::u16string_view text(name);
    if (text.starts_with(u"DSK9:"))
        return 9;
    if (text.starts_with(u"DSK2:"))
        return 8;
    if (text.starts_with(u"DSK3:"))
        return 14;
    return 0;
}

} // namespace

// States 0 and 2 pause and keep the loaded file, while state 3 cancels any open and stops
// playback. State 1 only shows the loading status, and only when media is the source.
void CPanelMediaWrapper::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    m_iPowerLive = iState;
    switch (iState) {
    case 0:
    case 2:
        // The resume position is saved first, before hiding the video and pausing change the
        // playback state.
        SaveResumePosition(0);
        ShowVideoWindow(0);
        Pause(1);
        break;
    case 1:
        if (MediaIsSource() && m_pPanelMain)
            m_pPanelMain->SetStatusState(CPanelMediaMain::STATUS_LOADING);
        break;
    case 3:
        SaveResumePosition(0);
        CancelOpen(TRUE);
        m_runner.Reap();
        // As the active source, the stop goes through the duck and the delay timer. Otherwise it
        // can happen at once.
        if (MediaIsSource())
            DeferStop();
        else
            Stop();
        EnablePlayUI(1, "CPanelMediaWrapper::OnSystemPowerStatePrepare");
        if (m_pPanelMain)
            m_pPanelMain->EnableLibraryButton(0);
        break;
    default:
        break;
    }
}

void CPanelMediaWrapper::OnSRCChanged(int idPanel) {
    DWORD idClass = GET_PANEL_CLASS_ID(static_cast<DWORD>(idPanel));
    if (idClass == 2) {
        // Pause and PauseNow stop the position timer, so a file that is still playing needs it
        // started again when this source returns.
        if (m_bPlaying && !m_bPositionTimer)
            StartPositionTimer();
    } else if (idClass == 14 && m_idCategory == 2) {
        CancelOpen(TRUE);
        Stop();
        ReleasePlayer();
    } else {
        // PauseNow acts without duck or delay and leaves m_bPauseRequest set.
        PauseNow();
    }
    static const struct {
        DWORD idClass;
        UINT widget;
    } kWidgets[] = {{2, 73}, {4, 74}, {12, 76}, {13, 70}, {14, 71}, {23, 80}};
    // All widgets are switched off before the matching one is switched on, so at most one stays
    // lit. Class 4 leaves only widget 74 on, and a class outside the table leaves them all off.
    for (const auto& w : kWidgets)
        OperateSourceWidget(w.widget, 12, 0);
    for (const auto& w : kWidgets)
        if (w.idClass == idClass)
            OperateSourceWidget(w.widget, 12, 1);
}

void CPanelMediaWrapper::OnCurPanelChanged(PanelId id) {
    switch (GET_PANEL_CLASS_ID(id)) {
    case 2:
        if (m_bOpenFailedMessage)
            OnOpenWatchdog(m_strFileToOpen);
        if (m_idCategory == 2)
            TakeGstResource(1);
        break;
    case 5:
    case 6:
    case 8:
    case 14:
    case 22:
    case 23:
        TerminateVideoPlayback();
        break;
    default:
        break;
    }
}

void CPanelMediaWrapper::OnReverseModeChange(BOOL bReverse) {
    CPanelGL::OnReverseModeChange(bReverse);
    // Leaving reverse needs no work here: while a video plays, the position timer shows its window
    // again once IsReverse is false and its other conditions hold.
    if (!bReverse)
        return;
    if (m_pPanelMain)
        m_pPanelMain->StopPlayNextFFStatus();
    if (m_bHasMediaStream && !m_bAudioOnly)
        ShowVideoWindow(0);
}

void CPanelMediaWrapper::OnSRStart() {
    m_bSpeechRecognition = 1;
    // The playing state must be noted before Pause, which clears m_bPlaying at once when
    // m_bManualMute is set.
    m_bPlayingBeforeSR = m_bPlaying;
    if (m_bPlaying)
        Pause(1);
}

void CPanelMediaWrapper::OnSRTerminate() {
    m_bSpeechRecognition = 0;
    // A file that was already paused before recognition stays paused. DoResume itself refuses to
    // start during a phone call.
    if (MediaIsSource() && m_bHasMediaStream && m_bPlayingBeforeSR && !m_bPlaying)
        DoResume();
}

void CPanelMediaWrapper::OnAudioMuteChange(BOOL bMuted) {
    if (MediaIsSource() && m_bPlaying)
        SetVolume(bMuted ? 0 : 0xFFFF);
}

void CPanelMediaWrapper::OnPlaybackHold(BOOL bHold) {
    if (!MediaIsSource())
        return;
    if (bHold)
        PauseNow();
    else
        PlayNow();
}

void CPanelMediaWrapper::OnPhoneCallState(int bActive, int) {
    // The flag is set before the source check because SendDuck and DoResume consult it whichever
    // source is active.
    m_bPhoneCall = bActive != 0;
    if (!MediaIsSource())
        return;
    if (m_bPhoneCall) {
        if (m_pPlayer && m_bPlaying)
            m_pPlayer->Pause();
        if (m_pPanelMain)
            m_pPanelMain->StopPlayNextFFStatus();
        return;
    }
    // When recognition is still running at the end of a call, nothing is resumed here.
    if (m_bSpeechRecognition)
        return;
    SwitchAudioSRC(1, 0, 400, 1);
    if (!m_bPlayIntent)
        return;
    // The type is 0 after the storage in use was removed, and then there is nothing to resume.
    if (m_idMediaType)
        Resume();
    RestoreNowPlaying();
}

// The now-playing lines of the loaded file again, after a call took the screen.
void CPanelMediaWrapper::RestoreNowPlaying() {
    if (!m_pPanelMain)
        return;
    m_pPanelMain->SetVideoMode(m_bHasMediaStream && !m_bAudioOnly);
    m_pPanelMain->SetLoadedMode(m_bHasMediaStream);
    // An empty tag is skipped, which leaves the text already on the panel instead of blanking it.
    if (m_strTagTitle.GetLength())
        m_pPanelMain->SetTitle(m_strTagTitle.GetBuffer());
    if (m_strTagArtist.GetLength())
        m_pPanelMain->SetArtist(m_strTagArtist.GetBuffer());
    if (m_strTagAlbum.GetLength())
        m_pPanelMain->SetAlbum(m_strTagAlbum.GetBuffer());
    UpdateTrackCounter();
}

void CPanelMediaWrapper::OnParkingBrakeChange(BOOL bParked) {
    CPanelGL::OnParkingBrakeChange(bParked);
    if (m_pPanelMain)
        m_pPanelMain->SetDrivingWarning(!bParked);
    if (bParked) {
        // If the renderer is busy at this moment, the position timer tries again on a later tick
        // while the file plays.
        if (!m_bVideoShown && CurrentPanel() == kNowPlayingId && m_bHasMediaStream && !m_bAudioOnly &&
            !IsRenderBusy())
            ShowVideoWindow(1);
    } else if (m_bVideoShown) {
        ShowVideoWindow(0);
    }
}

void CPanelMediaWrapper::OnDeviceArrivedReady(const WCHAR* pszName) {
    int type = StorageTypeOf(pszName);
    if (!type)
        return;
    RefreshDevices();
    PrepareSelectMediaType(type);
    SwitchPage(2, 0, 1);
}

void CPanelMediaWrapper::OnDeviceRemovedReady(const WCHAR* pszName) {
    int type = StorageTypeOf(pszName);
    if (!type)
        return;
    // The shell is told about every recognised removal, even of storage that is not in use. Only
    // the type being played goes on to the cleanup below.
    if (g_hUIWnd)
        PostMessage(g_hUIWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, static_cast<WPARAM>(type), 0);
    if (type != m_idMediaType)
        return;
    Stop();
    if (m_pPanelLibrary) {
        m_pPanelLibrary->StopScan();
        m_pPanelLibrary->ClearLists();
    }
    // Stop and the list cleanup come first, then the type is cleared so that the end of a call
    // does not try to resume from the missing storage.
    m_idMediaType = 0;
    m_dwDeviceRemovedTick = GetTickCount();
    // The automatic selection waits 2.5 seconds. Another removal in that time restarts the same
    // timer rather than adding a second one.
    if (GetPowerState() == 1 && MediaIsSource() && m_hVideoWnd)
        SetTimer(m_hVideoWnd, TIMER_AUTO_SELECT, 2500, nullptr);
}
