// The media commands (SendMediaCommand) and the control codes of the player's buttons.
#include "base/AppConfig.h"
#include "PanelMediaLibrary.h"
#include "PanelMediaMain.h"
#include "PanelMediaWrapper.h"
#include "SeekPosition.h"
#include "shell/ShellCommands.h"

namespace {

// Slider seeks inside this interval are refused, not queued.
constexpr DWORD kSeekThrottleMs = 200;
constexpr DWORD kToggleThrottleMs = 1000;
constexpr DWORD kButtonStepMs = 5;
// Notify values of OnControl: a click skips a track, repeats drive the fast seek, and the release
// ends it.
constexpr DWORD kNotifyClick = 1;
constexpr DWORD kNotifyRepeat = 3;
constexpr DWORD kNotifyRelease = 8;

// Within ms of the last accepted one (never for the first).
BOOL Throttled(BOOL* pFirst, DWORD* pLast, DWORD ms) {
    // A refused call leaves *pLast alone, so a steady stream still gets through: with 200 ms,
    // calls at 0, 150 and 210 are accepted, refused and accepted. The unsigned difference stays
    // right when the tick count wraps.
    DWORD now = GetTickCount();
    if (!*pFirst && now - *pLast < ms)
        return TRUE;
    *pFirst = FALSE;
    *pLast = now;
    return FALSE;
}

} // namespace

// Works in two switches: the commands of the first run without the engine, those of the second
// return 0 until its thread has stored it. A command begun here may still fail later, on the open
// thread.
LRESULT CPanelMediaWrapper::OnMediaPlayerCommand(WPARAM cmd, LPARAM param) {
    AppConfigData* data = Config();
    switch (cmd) {
    case MEDIA_CMD_SELECT_CATEGORY:
        // A selection is refused, not queued, while a file opens or a scan runs; the sender has to
        // repeat it.
        if (!param || m_bOpeningFile || ScanRunning())
            return 0;
        if (data)
            data->idMediaCategory = static_cast<DWORD>(param);
        PrepareSelectCategory(static_cast<int>(param));
        return 1;
    case MEDIA_CMD_SELECT_MEDIA_TYPE:
        if (!param || m_bOpeningFile || ScanRunning())
            return 0;
        PrepareSelectMediaType(static_cast<int>(param));
        if (data)
            data->iMediaType = static_cast<int>(param);
        return 1;
    case MEDIA_CMD_PLAY_FILE:
        OpenFile(reinterpret_cast<const WCHAR*>(param), 0);
        m_bPlayIntent = 1;
        return 1;
    case MEDIA_CMD_CLAIM_SOURCE:
        // During a phone call the source is left alone, though the command still returns 1.
        if (!m_bPhoneCall) {
            SwitchAudioSRC(1, 1, 400, 1);
            if (!m_bPlaying)
                SendDuck(1000);
        }
        return 1;
    case MEDIA_CMD_TOGGLE_PLAY:
        // The throttle is tested last: a toggle refused because nothing plays yet must not use up
        // the one-second interval.
        if (!m_bHasMediaStream || !m_bPlayStarted ||
            Throttled(&m_bFirstToggle, &m_dwLastToggleTick, kToggleThrottleMs))
            return 0;
        TogglePlay();
        return 1;
    case MEDIA_CMD_SET_VIDEO_ENABLE: {
        BOOL bEnable = (param & 0xFFFF) != 0;
        if (bEnable == m_bVideoEnabled)
            return 0;
        m_bVideoEnabled = bEnable;
        if (m_pPanelLibrary)
            m_pPanelLibrary->SetVideoAllowed(bEnable);
        // Category 2, which the open treats as video, cannot stay selected once video is off.
        if (!bEnable && m_idCategory == 2)
            SelectCategory(1, 0);
        return 1;
    }
    case MEDIA_CMD_SET_SOUND_FILE:
        // The controller keeps no notification player of its own: the path is the shell's ring tone.
        NKDbgPrintfW(u"------CPanelMediaWrapper::TerminateRingtonePlayer---\r\n");
        m_strSoundFile = reinterpret_cast<const WCHAR*>(param);
        return 1;
    default:
        break;
    }
    if (!m_pEngine)
        return 0;
    switch (cmd) {
    case MEDIA_CMD_CONTROL:
        // The low 24 bits are the code and the top byte the notify value: 0x08000004 is code 4
        // with notify 8, the release of the backward button.
        OnControl(static_cast<DWORD>(param) & 0xFFFFFF, (static_cast<DWORD>(param) >> 24) & 0xFF);
        m_dwLastCommandTick = GetTickCount();
        return 1;
    case MEDIA_CMD_VIDEO_WINDOW:
        switch (param) {
        case 0:
        case 1:
            ShowVideoWindow(static_cast<BOOL>(param));
            break;
        case 2:
        case 3:
        case 4:
            // Parameters 2, 3 and 4 become the modes 0, 1 and 2.
            SetVideoFullScreen(static_cast<int>(param) - 2);
            break;
        default:
            break;
        }
        return 1;
    case MEDIA_CMD_SEEK:
        if (Throttled(&m_bFirstSeek, &m_dwLastSeekTick, kSeekThrottleMs))
            return 0;
        SeekToSliderValue(static_cast<int>(param), kSeekRange);
        m_dwLastCommandTick = GetTickCount();
        return 1;
    case MEDIA_CMD_PLAY_INDEX:
        PlayListIndex(static_cast<int>(param), 0);
        m_bPlayIntent = 1;
        return 1;
    default:
        return 0;
    }
}

void CPanelMediaWrapper::OnControl(DWORD code, DWORD notify) {
    switch (code) {
    case 0:
        Stop();
        break;
    case 1:
        // The intent is kept even when nothing can start now.
        m_bPlayIntent = 1;
        // Without a stream, an open with no path lets AutoPlayDevice take over. Under the manual
        // mute nothing is opened or resumed.
        if (!m_bHasMediaStream || m_bManualMute) {
            if (m_bOpeningFile || ScanRunning() || m_bDeferredOpen || m_bManualMute)
                NKDbgPrintfW(u"ERR:OnMediaPlayerCommand: m_bManualMute[%d] m_bOpeningFile[%d] "
                             u"m_bHasMediaStream[%d]!!!!\r\n",
                             m_bManualMute, m_bOpeningFile, m_bHasMediaStream);
            else
                OpenFile(nullptr, 0);
        } else if (!m_bDeferredOpen) {
            Resume();
        }
        break;
    case 2:
        Pause(1);
        m_bPlayIntent = 0;
        break;
    case 3:
    case 4: {
        BOOL bForward = code == 3;
        int& counter = bForward ? m_iButtonFFCounter : m_iButtonFBCounter;
        if (notify == kNotifyClick) {
            m_dwLastNextPrevTick = GetTickCount();
            bForward ? PlayNext(1) : PlayPrevious(1);
            m_bPlayIntent = 1;
        } else if (notify == kNotifyRepeat) {
            // The step grows while the button is held: counter values 1, 2 and 3 give 5, 10 and
            // 15.
            FastSeek(bForward, counter * static_cast<int>(kButtonStepMs), 1);
            ++counter;
        } else if (notify == kNotifyRelease) {
            FastSeek(bForward, 0, 0);
            counter = 0;
        }
        break;
    }
    // The codes do not follow the mode numbers: 8 is shuffle (index 2) and 9 is repeat one (index
    // 1).
    case 7:
        SetPlayMode(0);
        break;
    case 8:
        SetPlayMode(2);
        break;
    case 9:
        SetPlayMode(1);
        break;
    case 10:
        SetPlayMode((m_iModeIndex + 1) % 3);
        break;
    case 11:
        // The open is waited for first, so that its last steps run before the player is released.
        CancelOpen(TRUE);
        Stop();
        ReleasePlayer();
        break;
    default:
        break;
    }
}

// An index outside 0 to 2 becomes 0. Both flags are derived from the index, so repeat one and
// shuffle are never on together.
void CPanelMediaWrapper::SetPlayMode(int index) {
    if (index < 0 || index > 2)
        index = 0;
    m_iModeIndex = index;
    m_bRepeatOne = index == 1;
    m_bShuffle = index == 2;
    if (AppConfigData* data = Config())
        data->idMediaPlayMode = static_cast<DWORD>(index);
    if (m_pPanelMain)
        m_pPanelMain->SetPlayMode(index);
}

// Playing: paused (after the duck), else resumed; the play intent follows.
void CPanelMediaWrapper::TogglePlay() {
    if (m_bPlaying) {
        Pause(1);
        m_bPlayIntent = 0;
    } else {
        Resume();
        m_bPlayIntent = 1;
    }
}
