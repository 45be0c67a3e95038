// The keys of the media source: mute, pause, stop, play, next and previous with their holds, skips.
#include "PanelMediaWrapper.h"
#include "shell/ShellCommands.h"

namespace {

// These are bits of the event, tested singly, as one event can carry several.
constexpr int kEventUp = 1;
constexpr int kEventRepeat = 4;
constexpr int kEventShortRelease = 8;
constexpr DWORD kMuteAfterSkipMs = 1500;
constexpr int kKeyStepMs = 500;
constexpr LONG kSkipMs = 10000;

} // namespace

BOOL CPanelMediaWrapper::OnKey(int idKey, int event) {
    BOOL bUp = (event & kEventUp) != 0;
    switch (idKey) {
    case 113:
        m_bManualMute = !m_bManualMute;
        // Soon after a skip, the mute key pauses instead of silencing. The flag stays set, so a
        // file still being opened is loaded by OnFileLoaded but not started.
        if (m_bManualMute && GetTickCount() - m_dwLastNextPrevTick < kMuteAfterSkipMs) {
            Pause(1);
            return 0;
        }
        if (m_bHasMediaStream)
            SetVolume(m_bManualMute ? 0 : 0xFFFF);
        return 1;
    case 119:
        if (bUp) {
            m_bPlayIntent = 0;
            if (m_bHasMediaStream)
                Pause(1);
        }
        return 1;
    case 128:
        if (bUp) {
            // With nothing loaded yet, the key cancels the open without making the GUI thread wait
            // for it.
            if (m_bHasMediaStream)
                PauseNow();
            else
                CancelOpen(FALSE);
        }
        return 1;
    case 164:
        if (bUp && m_bHasMediaStream)
            TogglePlay();
        return 1;
    case 207:
    case 255:
        // Key 255 only continues a loaded file whose playing is still wanted; key 207 can also
        // open one.
        if (!bUp || (idKey == 255 && (!m_bPlayIntent || !m_bHasMediaStream)))
            return 1;
        m_bPlayIntent = 1;
        if (m_bHasMediaStream) {
            if (!m_bDeferredOpen) {
                SwitchAudioSRC(1, 1, 400, 1);
                Resume();
            }
        } else if (!m_bOpeningFile && !ScanRunning() && !m_bDeferredOpen) {
            SwitchAudioSRC(1, 1, 400, 1);
            OpenFile(nullptr, 0);
        }
        return 1;
    case 407:
    case 412: {
        BOOL bForward = idKey == 407;
        int& counter = bForward ? m_iKeyFFCounter : m_iKeyFBCounter;
        // The short release is tested before the up bit, so a tap skips a track while the release
        // of a long hold ends the fast seek.
        if ((event & kEventShortRelease) && m_bHasMediaStream) {
            bForward ? PlayNext(1) : PlayPrevious(1);
            m_dwLastNextPrevTick = GetTickCount();
            m_bPlayIntent = 1;
        } else if (event & kEventRepeat) {
            // Counter 4 gives a step of 2000.
            FastSeek(bForward, counter * kKeyStepMs, 1);
            ++counter;
        } else if (bUp) {
            FastSeek(bForward, 0, 0);
            counter = 0;
        }
        return 1;
    }
    case 634:
    case 635: {
        if (!bUp || !m_bPlaying || !m_pPlayer)
            return 1;
        // Both stay at -1 when the player fills in nothing; the tests below then fail and the key
        // changes the track.
        LONG duration = -1, position = -1;
        m_pPlayer->GetDuration(&duration);
        m_pPlayer->GetPosition(&position);
        if (idKey == 634) {
            NKDbgPrintfW(u"==current pos[%d]\r\n", static_cast<int>(position));
            // In a track of 60000 ms, position 49999 moves to 59999, while 50000 goes to the next
            // track.
            if (duration > kSkipMs && position < duration - kSkipMs)
                m_pPlayer->SetPosition(position + kSkipMs);
            else
                PlayNext(1);
        } else if (duration > kSkipMs && position > kSkipMs) {
            m_pPlayer->SetPosition(position - kSkipMs);
        } else {
            PlayPrevious(1);
        }
        return 1;
    }
    default:
        return FALSE;
    }
}
