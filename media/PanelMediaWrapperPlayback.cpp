// Play and pause around the duck, the deferred operations, next and previous, fast seek, the seek bar
// and the position timer's policy. GUI thread only.
#include <algorithm>
#include <utility>

#include "base/AppConfig.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarVolume.h"
#include "MediaText.h"
#include "PanelMediaLibrary.h"
#include "PanelMediaMain.h"
#include "PanelMediaWrapper.h"
#include "SeekPosition.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

constexpr WPARAM kDuckOwner = 0x1100002B;
// This is the wait between a request and its execution by OnDelayOperation, unless OnAudioFadeDone
// gets there first.
constexpr DWORD kDelayMs = 600;
constexpr DWORD kPositionMs = 500;
// The comparison is strict, so a video counts as unsettled up to 2999 ms after its start and as
// settled from 3000 ms.
constexpr DWORD kVideoSettleMs = 2999;
constexpr DWORD kFullScreenAfterMs = 8000;
constexpr PanelId kNowPlayingId = 0x20000;

} // namespace

// The message is sent, not posted, so the shell has handled it before the caller goes on. During a
// phone call it is withheld.
void CPanelMediaWrapper::SendDuck(DWORD ms) {
    if (!m_bPhoneCall && g_hUIWnd)
        SendMessage(g_hUIWnd, WM_MSG_MUTE, kDuckOwner, static_cast<LPARAM>(ms));
}

// All deferred operations share one timer, and the flags tell what is waiting. Arming it again
// restarts the 600 ms, so a quick series of requests runs once, after the last of them.
void CPanelMediaWrapper::ArmDelay() {
    if (m_hVideoWnd)
        SetTimer(m_hVideoWnd, TIMER_DELAY_OPERATION, kDelayMs, nullptr);
}

// Carries out whatever is pending, in a fixed order: pause, resume, stop, seek, open, then the
// selections. A stop queued together with an open therefore ends the old file before the new one
// is opened.
void CPanelMediaWrapper::OnDelayOperation() {
    if (m_bPauseRequest && m_bPlaying && m_pPlayer)
        m_pPlayer->Pause();
    if (m_bManualPlay && !m_bPlaying) {
        // Here and below, the flag is cleared before the action, so a request made by the action
        // itself is not wiped out afterwards.
        m_bManualPlay = 0;
        NKDbgPrintfW(u"#######OnDelayOperation Ready to bManualPlay!!!!!\r\n");
        DoResume();
    }
    if (m_bDeferredStop) {
        m_bDeferredStop = 0;
        Stop();
    }
    if (m_bDeferredSeek) {
        m_bDeferredSeek = 0;
        if (MediaOrBtIsSource() && m_pPlayer) {
            m_pPlayer->SetPosition(m_lDeferredSeekMs);
            // DeferSeek stopped the timer, so it has to start again once the new position is set.
            if (!m_bPositionTimer)
                StartPositionTimer();
        }
    }
    if (m_bDeferredOpen) {
        m_bDeferredOpen = 0;
        if (!m_bManualMute) {
            // If the source was lost during the wait, the file is not opened and playback is
            // stopped instead.
            if (MediaOrBtIsSource())
                OpenFile(m_strFileToOpen.GetBuffer(), m_iOpenPositionMs);
            else
                Stop();
        }
    }
    // The exchange reads and clears the request in one step, and 0 means that none is pending.
    if (int type = std::exchange(m_idPendingMediaType, 0)) {
        // Type 11 is selected even when neither media nor Bluetooth is the source. Other types are
        // then aborted, which enables the play controls again.
        if (type == 11 || MediaOrBtIsSource())
            SelectMediaType(type, 1);
        else
            AbortSelectMediaType();
    }
    if (int category = std::exchange(m_idPendingCategory, 0)) {
        if (MediaOrBtIsSource())
            SelectCategory(category, 1);
        else
            EnablePlayUI(1, "CPanelMediaWrapper::AbortSelectCategory");
    }
}

void CPanelMediaWrapper::AbortSelectMediaType() {
    EnablePlayUI(1, "CPanelMediaWrapper::AbortSelectMediaType");
    if (!m_bPhoneCall && g_hUIWnd)
        PostMessage(g_hUIWnd, WM_MSG_MUTE, 0x1001002B, 1000);
}

// Serves the same flags as OnDelayOperation as soon as the fade has finished. Whichever of the two
// comes first clears a request, and the other then finds nothing to do.
void CPanelMediaWrapper::OnAudioFadeDone(BOOL bFaded) {
    if (!bFaded)
        return;
    if (m_bPauseRequest && m_bPlaying && m_pPlayer)
        m_pPlayer->Pause();
    if (m_bDeferredStop) {
        m_bDeferredStop = 0;
        Stop();
    }
    // Without the source, the remaining requests stay pending for OnDelayOperation, which has its
    // own branches for that case.
    if (!MediaOrBtIsSource())
        return;
    if (m_bDeferredSeek && m_pPlayer) {
        m_bDeferredSeek = 0;
        m_pPlayer->SetPosition(m_lDeferredSeekMs);
        if (!m_bPositionTimer)
            StartPositionTimer();
    }
    // While the renderer is busy, an open or a selection keeps its flag and waits for the delay
    // timer. A seek has already been done by now.
    if (IsRenderBusy())
        return;
    if (m_bDeferredOpen && !m_bManualMute) {
        m_bDeferredOpen = 0;
        OpenFile(m_strFileToOpen.GetBuffer(), m_iOpenPositionMs);
    }
    if (int type = std::exchange(m_idPendingMediaType, 0))
        SelectMediaType(type, 1);
    if (int category = std::exchange(m_idPendingCategory, 0))
        SelectCategory(category, 1);
}

// Only asks for playback: OnDelayOperation sees m_bManualPlay and calls DoResume. Resume clears
// the pause request and Pause clears the play request, so the later of the two wins.
void CPanelMediaWrapper::Resume() {
    m_bPauseRequest = 0;
    if (!m_bPlaying)
        m_bManualPlay = 1;
    if (m_pPlayer && !m_bPlaying) {
        SendDuck(1000);
        ArmDelay();
    }
}

void CPanelMediaWrapper::DoResume() {
    if (m_bPhoneCall || !m_pPlayer)
        return;
    // Cleared before the playing check, so a pause still waiting for its delay is withdrawn even
    // though the player has not stopped yet.
    m_bPauseRequest = 0;
    if (m_bPlaying)
        return;
    SendDuck(2000);
    SetVolume(0xFFFF);
    // The timer starts only if the player accepted the command.
    if (SUCCEEDED(m_pPlayer->Play()) && !m_bPositionTimer)
        StartPositionTimer();
}

// The immediate counterpart of Resume, with no duck, no delay and no change of volume.
void CPanelMediaWrapper::PlayNow() {
    m_bPauseRequest = 0;
    if (m_pPlayer && !m_bPlaying && SUCCEEDED(m_pPlayer->Play()) && !m_bPositionTimer)
        StartPositionTimer();
}

void CPanelMediaWrapper::PauseNow() {
    m_bPauseRequest = 1;
    if (m_pPlayer && m_bPlaying)
        m_pPlayer->Pause();
    StopPositionTimer();
}

void CPanelMediaWrapper::Pause(BOOL bDuck) {
    m_bPauseRequest = 1;
    m_bManualPlay = 0;
    if (!m_pPlayer || !m_bPlaying)
        return;
    // With the manual mute on there is no sound to fade, so the player is paused at once instead
    // of through the delay timer.
    if (m_bManualMute) {
        m_pPlayer->Pause();
        m_bPlaying = 0;
        return;
    }
    // Without the duck the pause still waits for the delay timer.
    if (bDuck)
        SendDuck(1000);
    StopPositionTimer();
    ArmDelay();
}

void CPanelMediaWrapper::DeferStop() {
    SendDuck(1000);
    m_bDeferredStop = 1;
    ArmDelay();
}

// Pauses the player and clears the playback state but keeps the player object; callers that want
// it gone call ReleasePlayer as well.
void CPanelMediaWrapper::Stop() {
    if (m_pOpen)
        CMediaOpenRunner::Cancel(*m_pOpen);
    NormalVideoSize();
    ShowVideoWindow(0);
    // This must run before the flags are cleared below, because it depends on m_bPlaying.
    if (m_pPlayer && m_bPlaying)
        m_pPlayer->Pause();
    // A stopped file has nothing to tick: left running, the stall watch would fail it.
    StopPositionTimer();
    m_bPauseRequest = 1;
    m_bHasMediaStream = m_bPlaying = m_bResumePending = m_bEndReached = m_bPlayStarted = m_bLoadReady = 0;
    // The position timer may have left this at 0 during the first seconds of a video, and with the
    // timer stopped no tick would raise it again.
    SetAvailable(1);
    ResetNowPlaying();
}

void CPanelMediaWrapper::ResetNowPlaying() {
    if (m_pPanelMain) {
        m_pPanelMain->SetSeekValue(0);
        m_pPanelMain->SetElapsedTime(0);
        m_pPanelMain->SetRemainingTime(0);
        m_pPanelMain->SetPlayState(0);
        m_pPanelMain->SetTrackText(u"--/--");
        m_pPanelMain->SetTitle(MediaText(111));
        m_pPanelMain->SetArtist(MediaText(107));
        m_pPanelMain->SetAlbum(MediaText(106));
        m_pPanelMain->SetAlbumPicture(nullptr, 0);
        m_pPanelMain->SetLoadedMode(0);
    }
    if (m_pPanelLibrary) {
        m_pPanelLibrary->SetSeekValue(0);
        m_pPanelLibrary->SetPlaying(0);
    }
}

void CPanelMediaWrapper::SetVolume(int v) {
    // The clamped value is kept even when there is no audio object to apply it to.
    m_iVolume = std::clamp(v, 0, 0xFFFF);
    if (m_pObjects && m_pObjects->pAudio) {
        DWORD level = static_cast<DWORD>(m_iVolume);
        // The same level goes into both 16-bit halves, so 0x8000 becomes 0x80008000. The clamp
        // keeps the low half from spilling into the high one.
        m_pObjects->pAudio->SetVolume(level | level << 16);
    }
}

// Only queues the file; OpenFile is called later from OnDelayOperation or OnAudioFadeDone. A
// second call before that replaces path and position, so the last choice wins. The play controls
// are disabled in the meantime.
void CPanelMediaWrapper::PreparePlayFile(const WCHAR* path, int positionMs) {
    SendDuck(1000);
    EnablePlayUI(0, "CPanelMediaWrapper::PreparePlayFile");
    m_bDeferredOpen = 1;
    m_strFileToOpen = path;
    m_iOpenPositionMs = positionMs;
    ArmDelay();
}

void CPanelMediaWrapper::PlayNext(BOOL bUser) {
    if (m_bOpeningFile || !m_pPanelLibrary)
        return;
    BOOL bPlayable = FALSE;
    // With shuffle on, next and previous both take a random file, so previous does not step back
    // through what was played.
    CWideString path =
        m_bShuffle ? m_pPanelLibrary->GetRandomFile(&bPlayable) : m_pPanelLibrary->GetNextFile(&bPlayable);
    PlayPicked(path, bPlayable, bUser, TRUE);
}

void CPanelMediaWrapper::PlayPrevious(BOOL bUser) {
    if (m_bOpeningFile || !m_pPanelLibrary)
        return;
    BOOL bPlayable = FALSE;
    CWideString path =
        m_bShuffle ? m_pPanelLibrary->GetRandomFile(&bPlayable) : m_pPanelLibrary->GetPrevFile(&bPlayable);
    PlayPicked(path, bPlayable, bUser, FALSE);
}

void CPanelMediaWrapper::PlayPicked(const CWideString& path, BOOL bPlayable, BOOL bUser, BOOL bNext) {
    // There are three outcomes: a playable path is queued, a path that cannot be played releases
    // the player and fails with 2, and an empty path fails with 1.
    if (path.GetLength() && bPlayable) {
        PreparePlayFile(path.GetBuffer(), 0);
        if (bUser && m_idCategory == 1 && m_pPanelMain)
            m_pPanelMain->SlideTrack(bNext);
    } else if (path.GetLength()) {
        ReleasePlayer();
        PlayFailed(path.GetBuffer(), 2);
    } else {
        PlayFailed(nullptr, 1);
    }
}

BOOL CPanelMediaWrapper::PlayListIndex(int index, int positionMs) {
    if (!m_pPanelLibrary)
        return 0;
    BOOL bPlayable = FALSE;
    CWideString path = m_pPanelLibrary->GetFileAt(index, &bPlayable);
    if (path.GetLength() && bPlayable) {
        PreparePlayFile(path.GetBuffer(), positionMs);
        return 1;
    }
    // The playable case has returned above, so this call only reaches the failure branches and its
    // last two arguments have no effect.
    PlayPicked(path, bPlayable, FALSE, TRUE);
    return 0;
}

void CPanelMediaWrapper::SetFF(int step, BOOL bActive) {
    FastSeek(TRUE, step, bActive);
}

void CPanelMediaWrapper::SetFB(int step, BOOL bActive) {
    FastSeek(FALSE, step, bActive);
}

// While the key is held, each call moves only a target and the slider. The player gets a single
// seek on release. Forward and backward keep separate runs.
void CPanelMediaWrapper::FastSeek(BOOL bForward, int step, BOOL bActive) {
    FastSeekRun& run = bForward ? m_ffRun : m_fbRun;
    if (!m_pPlayer)
        return;
    // A negative target marks a new run. The position is read once, and later steps add to the
    // target rather than to the player's position, which has not moved with it.
    if (run.target < 0) {
        LONG position = 0;
        m_pPlayer->GetPosition(&position);
        run.target = std::max<LONG>(position, 0);
    }
    if (bActive) {
        run.bRun = 1;
        LONG duration = -1;
        m_pPlayer->GetDuration(&duration);
        run.duration = duration;
        if (bForward) {
            run.target += step;
            // With a duration of 180000, a target of 178000 and a step of 5000, the sum 183000 is
            // cut to 180000. An unknown duration leaves the target uncapped.
            if (duration > 0)
                run.target = std::min(run.target, duration);
        } else {
            // A step of 5000 takes 12000 to 7000, but 3000 to 1, so the target does not reach zero
            // or go negative.
            run.target = step < run.target ? run.target - step : 1;
        }
        ShowSeekValue(SeekPositionToSlider(run.target, duration, kSeekRange));
        StopPositionTimer();
        return;
    }
    // A release without a preceding active step makes no seek and only resets the run.
    if (run.bRun) {
        const char* name = bForward ? "CPanelMediaWrapper::SetFF" : "CPanelMediaWrapper::SetFB";
        if (run.duration <= 0)
            ShowSeekValue(0);
        else if (m_bPlaying)
            DeferSeek(run.target);
        else if (SUCCEEDED(m_pPlayer->SetPosition(run.target)))
            NKDbgPrintfW(u"MSG:[%S]: m_pPlayer->SetPosition SUCCEED!\r\n", name);
        else
            NKDbgPrintfW(u"ERR:[%S]: m_pPlayer->SetPosition FAILED!\r\n", name);
    }
    // The reset makes the next hold start from the player's real position.
    run = FastSeekRun{};
}

void CPanelMediaWrapper::SeekToSliderValue(int value, int range) {
    if (!m_pPlayer)
        return;
    LONG duration = -1;
    m_pPlayer->GetDuration(&duration);
    if (duration <= 0) {
        ShowSeekValue(0);
        return;
    }
    LONG position = SeekSliderToPosition(duration, value, range);
    // Sound is running while playing, so the seek goes through the duck and the delay. A paused
    // file can be moved at once.
    if (m_bPlaying)
        DeferSeek(position);
    else
        m_pPlayer->SetPosition(position);
}

// Dragging on before the delay ends overwrites the position, so only the last one reaches the
// player.
void CPanelMediaWrapper::DeferSeek(LONG positionMs) {
    SendDuck(1000);
    m_bDeferredSeek = 1;
    m_lDeferredSeekMs = positionMs;
    StopPositionTimer();
    ArmDelay();
}

void CPanelMediaWrapper::ShowSeekValue(int value) {
    if (m_pPanelMain)
        m_pPanelMain->SetSeekValue(value);
    if (m_pPanelLibrary)
        m_pPanelLibrary->SetSeekValue(value);
}

void CPanelMediaWrapper::StartPositionTimer() {
    if (m_hVideoWnd)
        SetTimer(m_hVideoWnd, TIMER_POSITION, kPositionMs, nullptr);
    m_bPositionTimer = 1;
}

void CPanelMediaWrapper::StopPositionTimer() {
    if (m_hVideoWnd)
        KillTimer(m_hVideoWnd, TIMER_POSITION);
    m_bPositionTimer = 0;
}

// Each tick updates the position, then decides whether the video may be shown and whether playback
// may go on at all.
void CPanelMediaWrapper::OnPositionTimer() {
    OnPositionTick();
    DWORD now = GetTickCount();
    // The unsigned difference stays correct when the tick count wraps: a start of 0xFFFFFF00 and a
    // now of 0x100 give 512 ms. Audio or an empty player counts as available at once.
    SetAvailable(!m_bHasMediaStream || m_bAudioOnly || now - m_dwStartTick > kVideoSettleMs);
    if (!m_bDeferredOpen && !ScanRunning() && m_bHasMediaStream && m_bLoadReady && m_bPlaying &&
        !m_bAudioOnly && !IsRenderBusy() && CurrentPanel() == kNowPlayingId && IsParked() && !IsReverse()) {
        if (!m_bVideoShown) {
            if (m_pSmartBarVolume && !IsMuteActive())
                m_pSmartBarVolume->Show(0, 5000);
            ShowVideoWindow(1);
        }
        // Full screen follows after more than eight seconds without a command, and only under the
        // same conditions as showing the video.
        if (!m_bFullScreen && now - m_dwLastCommandTick > kFullScreenAfterMs)
            SetVideoFullScreen(1);
    }
    // All of these must hold for playback to continue. A change that no event handler acted on is
    // thus caught at the next tick and ends in a pause without duck.
    BOOL bGoOn = !m_bPauseRequest && MediaIsSource() && IsStorageType(m_idMediaType) && !m_bPhoneCall &&
                 !m_bSpeechRecognition && GetPowerState() == 1;
    if (!bGoOn && m_bPlaying)
        Pause(0);
}

void CPanelMediaWrapper::EnablePlayUI(BOOL bEnable, const char* reason) {
    NKDbgPrintfW(u"MSG: [CPanelMediaWrapper::EnablePlayUI]: %d ,reason:%S\r\n", bEnable, reason);
    if (m_pPanelMain)
        m_pPanelMain->EnablePlayControls(bEnable);
    if (m_pPanelLibrary)
        m_pPanelLibrary->EnablePlayControls(bEnable);
    for (UINT widget : {73u, 72u, 74u})
        OperateSourceWidget(widget, 17, bEnable);
    // While a panel of class 20 is in front, the smart bars keep their present state.
    if (GET_PANEL_CLASS_ID(CurrentPanel()) != 20) {
        if (m_pSmartBarVolume)
            m_pSmartBarVolume->SetEnable(bEnable);
        if (m_pSmartBarMedia)
            m_pSmartBarMedia->SetEnable(bEnable);
    }
}

void CPanelMediaWrapper::UpdateTrackCounter() {
    if (!m_pPanelMain || !m_pPanelLibrary)
        return;
    const WCHAR* format = GetResString(116, -1);
    WCHAR text[64];
    // A replacement format must take two integers, the position first. The index is raised by one
    // for display, so index 4 of 12 files reads "5/12" with the fallback format.
    swprintf(text, 64, format ? format : u"%i/%i", m_pPanelLibrary->GetCurrentIndex() + 1,
             m_pPanelLibrary->GetFileCount());
    m_pPanelMain->SetTrackText(text);
}
