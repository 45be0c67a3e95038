/*
 * Stands between the radio screens and the tuner. Commands from the screens arrive in
 * OnRadioCommand and leave through Send as a numbered byte command, while the tuner's answers come
 * back through OnMCUCmd, which updates band, region and frequency. Tune only notes a target:
 * m_dwCurFreq follows when the tuner reports. An RDS task works alongside, and tuning by the user
 * first ends what it is doing through AbortRds. The commander, the configuration and the two
 * panels may each be absent, so they are tested before use.
 */
#include "PanelRadioWrapper.h"

#include <cstdio>
#include <cstdlib>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "PanelRadioList.h"
#include "PanelRadioMain.h"
#include "RdsGuiQueue.h"
#include "RdsTask.h"
#include "shell/DisplayPixelClock.h"
#include "shell/ShellCommands.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/KeyDef.h"
#include "windebug.h"

namespace {

constexpr DWORD kRadioClass = 3;
// Marks a message about a single item, with the item number added: 0x10084 is item 132. Values up
// to 0xffff announce a whole package.
constexpr DWORD kItemPackage = 0x10000;

// The process's one clock shift, as the display has one clock.
BOOL g_bPixelClockShifted = FALSE;

// The upper half of a panel id is its class, so 0x00030005 belongs to the radio.
BOOL IsRadioClass(DWORD idPanel) {
    return (idPanel >> 16) == kRadioClass;
}

} // namespace

CPanelRadioWrapper::CPanelRadioWrapper() : m_pRdsTask(std::make_unique<CRdsTask>(*this)) {}

// The task is stopped and joined before anything it uses goes. The shell deletes the radio's screens
// before this panel: what the task queued for them is dropped unrun.
CPanelRadioWrapper::~CPanelRadioWrapper() {
    TapLink(nullptr);
    if (m_pGui)
        m_pGui->Close();
    m_bRdsOn = 0;
    JoinRdsTask(INFINITE);
    m_pGui.reset();
    // Closed only after the join, as a task still running could be using these handles. Those
    // never created are null and skipped.
    for (HANDLE h : m_hAnswer)
        if (h)
            CloseHandle(h);
    if (m_hWake)
        CloseHandle(m_hWake);
    if (m_hQuitAck)
        CloseHandle(m_hQuitAck);
}

BOOL CPanelRadioWrapper::IsPixelClockShifted() {
    return g_bPixelClockShifted;
}

// Clears only the flag and leaves the clock itself alone. The next frequency near the critical one
// then lowers the clock anew.
void CPanelRadioWrapper::ResetPixelClockShift() {
    g_bPixelClockShifted = FALSE;
}

// Null as long as there is no texture manager, so each caller tests the result.
CAppConfig* CPanelRadioWrapper::Config() const {
    return m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
}

BOOL CPanelRadioWrapper::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    CreateRdsObjects();
    TapLink(m_pCommander);
    CAppConfig* config = Config();
    if (config) {
        m_bUserSetRDSON = config->GetData().bRadioRDS;
        m_bAFOn = config->GetData().bRadioAF;
        m_bTAOn = config->GetData().bRadioTA;
        // The source the unit starts on is current until a change says otherwise: one that opens
        // without a source change (media waiting for its drive) still has traffic announcements.
        if (config->GetData().idCurSRC)
            m_idCurSource = static_cast<int>(config->GetData().idCurSRC);
    }
    // The stored AF lists are there before the task first looks.
    LoadRDSDatabase();
    // Comes after the stored settings and lists are in place, so that the task starts with them.
    if (config && config->GetData().bRadioRDS)
        EnableRdsTask(1);
    DWORD clock = 0;
    int ret = GetDisplayPixelClock(&clock);
    NKDbgPrintfW(u"[CPanelRadioWrapper::Initialize] GetPixelClock ret = %u, uiPixelClock = %u\r\n",
                 static_cast<unsigned>(ret), static_cast<unsigned>(clock));
    // This reading is the base for SetLcdoscRatioOffset. A failed or zero one leaves
    // m_dwPixelClock as it was.
    if (ret >= 0 && clock)
        m_dwPixelClock = clock;
    return 1;
}

// The panels are only borrowed: this class never deletes them.
void CPanelRadioWrapper::SetPanels(CPanelRadioMain* pMain, CPanelRadioList* pList) {
    m_pPanelMain = pMain;
    m_pPanelList = pList;
}

// SetPanels does not pass the bar on, so the main panel gets it from here only if it is already
// set.
void CPanelRadioWrapper::SetMediaSmartBar(CSmartBarMedia* pBar) {
    m_pSmartBarMedia = pBar;
    if (m_pPanelMain)
        m_pPanelMain->SetMediaSmartBar(pBar);
}

void CPanelRadioWrapper::Stamp() {
    m_dwLastCommandTick = GetTickCount();
}

// Only the low byte travels, so 0x0103 goes out as 3. Without a commander the command is dropped
// silently.
void CPanelRadioWrapper::Send(BYTE id, int value) {
    if (m_pCommander)
        m_pCommander->SendCmd(id, static_cast<BYTE>(value & 0xff), FALSE);
}

// FM: MHz and the 10 kHz below them; AM: 100 kHz and the kHz below them. The tune mode goes first.
void CPanelRadioWrapper::SendFrequency(int band, DWORD dwFreq) {
    if (band == 0) {
        // 98500000 goes out as 98 and 50.
        Send(62, static_cast<int>(dwFreq / 1000000));
        Send(63, static_cast<int>(dwFreq / 10000 % 100));
    } else {
        // 999000 goes out as 9 and 99.
        Send(62, static_cast<int>(dwFreq / 100000));
        Send(63, static_cast<int>(dwFreq / 1000 % 100));
    }
}

// The target is noted even if nothing can be sent, and the result is 1 either way.
// OnFrequencyReport clears it once the tuner arrives, and until then uses it to spare a user PI
// set for that frequency.
BOOL CPanelRadioWrapper::Tune(DWORD dwFreq) {
    m_dwTuneTarget = dwFreq;
    if (Linked() && (m_iBand == 0 || m_iBand == 1)) {
        Send(65, 1);
        SendFrequency(m_iBand, dwFreq);
    }
    return 1;
}

// Leaves m_bPlaying alone, so key 255 can still resume a radio that a key has paused through here.
BOOL CPanelRadioWrapper::Pause() {
    NKDbgPrintfW(u"CPanelRadioWrapper Pause\r\n");
    if (!Linked())
        return 0;
    Send(64, 1);
    return 1;
}

// A stop of the traffic-announcement search that had tuned away goes back to where it was.
BOOL CPanelRadioWrapper::Play() {
    NKDbgPrintfW(u"CPanelRadioWrapper Play\r\n");
    Send(64, 0);
    if (!m_bTAActive && m_bTAScanTunedAway) {
        Stamp();
        m_bTAScanTunedAway = 0;
        // The RDS work is ended before tuning back, so that it does not go on while the tuner
        // returns.
        QuitRdsProcess();
        // The exchange reads and clears in one step, so the way back is taken once, whether here
        // or in the power-off handling.
        if (const DWORD recover = m_dwTARecoverFreq.exchange(0)) {
            NKDbgPrintfW(u"====recover frequecy from TA: form:%d to %d\r\n", static_cast<int>(m_dwCurFreq),
                         static_cast<int>(recover));
            Tune(recover);
        }
    }
    return Linked();
}

// Prefers the next station of the list. With no list, or an answer of 0 or less, the tuner seeks
// upwards by itself. Returns 0 only without a link or on another band.
BOOL CPanelRadioWrapper::NextStation() {
    if (!Linked() || (m_iBand != 0 && m_iBand != 1))
        return 0;
    int next = -1;
    if (m_pPanelList)
        next = m_iBand == 0 ? m_pPanelList->NextFMStation() : m_pPanelList->NextAMStation();
    if (next > 0)
        Tune(static_cast<DWORD>(next));
    else
        Send(60, kRadioSeekUp);
    return 1;
}

// The mirror of NextStation, falling back to a downward seek.
BOOL CPanelRadioWrapper::PrevStation() {
    if (!Linked() || (m_iBand != 0 && m_iBand != 1))
        return 0;
    int prev = -1;
    if (m_pPanelList)
        prev = m_iBand == 0 ? m_pPanelList->PrevFMStation() : m_pPanelList->PrevAMStation();
    if (prev > 0)
        Tune(static_cast<DWORD>(prev));
    else
        Send(60, kRadioSeekDown);
    return 1;
}

// During a call the audio source is not taken over, but the tuner is still told to play.
void CPanelRadioWrapper::Resume() {
    if (!m_bPhoneCall)
        SwitchAudioSRC(0, 1, 400, 1);
    Play();
}

void CPanelRadioWrapper::AddFavorite(DWORD dwFreq) {
    if (m_pPanelList && !m_pPanelList->IsFavorite(dwFreq))
        m_pPanelList->AddFavorite(dwFreq, m_iBand, m_iRegion, nullptr);
}

// The station leaves the quick favourites too, even if the list does not hold it as a favourite.
void CPanelRadioWrapper::RemoveFavorite(DWORD dwFreq) {
    if (m_pPanelList && m_pPanelList->IsFavorite(dwFreq))
        m_pPanelList->RemoveFavorite(dwFreq);
    if (m_pPanelMain)
        m_pPanelMain->RemoveQuickFav(dwFreq);
}

// The list decides the direction; without a list panel the adding branch is taken.
void CPanelRadioWrapper::ToggleFavorite(DWORD dwFreq) {
    if (m_pPanelList && m_pPanelList->IsFavorite(dwFreq)) {
        RemoveFavorite(dwFreq);
        return;
    }
    AddFavorite(dwFreq);
    if (m_pPanelMain)
        m_pPanelMain->StoreQuickFav(dwFreq, -1);
}

void CPanelRadioWrapper::UpdateStationIndex(DWORD dwFreq) {
    if (!m_pPanelMain || !m_pPanelList)
        return;
    m_pPanelMain->SetFavoriteMark(m_pPanelList->IsFavorite(dwFreq));
    WCHAR text[32] = {};
    if (m_iBand == 0 || m_iBand == 1) {
        int index =
            m_iBand == 0 ? m_pPanelList->GetFMStationIndex(dwFreq) : m_pPanelList->GetAMStationIndex(dwFreq);
        int count = m_iBand == 0 ? m_pPanelList->GetFMStationCount() : m_pPanelList->GetAMStationCount();
        // The index counts from 0: index 2 of 12 stations reads 3/12. A station not in the list
        // leaves the text empty, which blanks the counter.
        if (index >= 0)
            swprintf(text, 32, u"%d/%d", index + 1, count);
    }
    m_pPanelMain->SetStationCounter(text);
}

// Commands that are meant for the tuner alone do nothing without a link; settings, favourites and
// the like are handled either way. The result is always 0.
LRESULT CPanelRadioWrapper::OnRadioCommand(WPARAM wParam, LPARAM lParam) {
    const int type = static_cast<int>(wParam), value = static_cast<int>(lParam);
    NKDbgPrintfW(u"@@@OnRadioCommand %d,%d\r\n", type, value);
    const BOOL link = Linked();
    switch (type) {
    case RADIO_CMD_PLAY_PAUSE:
        Stamp();
        // A value of 0 means play, anything else pause.
        m_bPlaying = value == 0;
        if (value == 0)
            Play();
        else
            Pause();
        break;
    case RADIO_CMD_SET_FM_STOP_LEVEL:
    case RADIO_CMD_SET_AM_STOP_LEVEL:
    case RADIO_CMD_RESET_STOP_LEVELS:
    case 5:
    case RADIO_CMD_SET_BAND:
        if (link) {
            // Indexed by the distance from RADIO_CMD_SET_FM_STOP_LEVEL, so the five codes above
            // must stay consecutive and in the table's order.
            static const BYTE kIds[] = {53, 54, 55, 57, 58};
            Stamp();
            Send(kIds[type - RADIO_CMD_SET_FM_STOP_LEVEL], value);
        }
        break;
    case RADIO_CMD_AUTO_SEARCH:
        if (link) {
            Stamp();
            AbortRds();
            Send(59, value);
            // The lists of this band are emptied as the search starts, and the counter with them,
            // since its numbers came from those lists.
            if (m_pPanelList)
                m_pPanelList->ClearStationLists(m_iBand);
            if (m_pPanelMain)
                m_pPanelMain->SetStationCounter(u"");
        }
        break;
    case RADIO_CMD_SEEK:
        if (link) {
            Stamp();
            AbortRds();
            Send(60, value);
            if (m_pPanelMain)
                m_pPanelMain->SetStationCounter(u"");
        }
        break;
    case RADIO_CMD_STEP:
        if (link) {
            Stamp();
            AbortRds();
            Send(61, value);
        }
        break;
    case RADIO_CMD_TUNE:
        if (link) {
            Stamp();
            AbortRds();
            Tune(static_cast<DWORD>(value));
        }
        break;
    case RADIO_CMD_ENABLE_RDS:
        // A nonzero upper half marks the user's own choice: 0x10001 switches RDS on and remembers
        // it, while 1 only switches the task on. The remembered value is what is stored at
        // power-off.
        if (static_cast<DWORD>(value) >> 16)
            m_bUserSetRDSON = value & 0xffff;
        EnableRdsTask(value & 0xffff);
        break;
    case RADIO_CMD_SET_AF:
        m_bAFOn = value;
        if (CAppConfig* config = Config())
            config->GetData().bRadioAF = value;
        break;
    case RADIO_CMD_SET_TA:
        // A new setting also forgets an earlier cancel.
        m_dwTACancelTick = 0;
        m_bTAOn = value;
        if (CAppConfig* config = Config())
            config->GetData().bRadioTA = value;
        break;
    case 15:
    case RADIO_CMD_SET_PTY:
    case 17:
    case 18:
        if (link) {
            Stamp();
            // Codes 15 to 18 map onto commands 69 to 72, so 17 goes out as 71.
            Send(static_cast<BYTE>(69 + type - 15), value);
        }
        break;
    case RADIO_CMD_SET_REGION:
        if (link) {
            Stamp();
            Send(31, value);
        }
        // The list gets the two halves of the value separately, even without a link; the tuner
        // above got only its lowest byte.
        if (m_pPanelList)
            m_pPanelList->SetTunerRegion(value & 0xffff, static_cast<DWORD>(value) >> 16);
        break;
    case 20:
        if (link) {
            Stamp();
            Send(35, value);
        }
        break;
    case RADIO_CMD_ADD_FAVORITE:
        Stamp();
        AddFavorite(static_cast<DWORD>(value));
        break;
    case RADIO_CMD_REMOVE_FAVORITE:
        Stamp();
        RemoveFavorite(static_cast<DWORD>(value));
        break;
    case RADIO_CMD_TOGGLE_FAVORITE:
        Stamp();
        ToggleFavorite(static_cast<DWORD>(value));
        break;
    case RADIO_CMD_UPDATE_STATION_INDEX:
        UpdateStationIndex(static_cast<DWORD>(value));
        break;
    case RADIO_CMD_NEXT_STATION:
    case RADIO_CMD_PREV_STATION:
        Stamp();
        AbortRds();
        if (type == RADIO_CMD_NEXT_STATION)
            NextStation();
        else
            PrevStation();
        break;
    case RADIO_CMD_SELECT_SOURCE:
        if (!m_bPhoneCall) {
            Stamp();
            SwitchAudioSRC(0, 1, 400, 1);
        }
        break;
    case RADIO_CMD_TA_RETURN:
        // A zero clears the flag only while no announcement is active; during one the flag is set
        // whatever the value.
        m_bReturnAfterTA = value != 0 || m_bTAActive;
        break;
    case RADIO_CMD_CANCEL_TA:
        m_dwTACancelTick = GetTickCount();
        OnTAStatus(0);
        break;
    case RADIO_CMD_SET_PI:
        if (CAppConfig* config = Config())
            config->GetData().dwCurFreq = static_cast<DWORD>(value);
        // Undoes the packing of the quick favourites: 0x03D91234 gives 985 * 100000 = 98500000 and
        // PI 0x1234. The configuration keeps the packed form.
        m_dwUserPIFreq = (static_cast<DWORD>(value) >> 16) * 100000;
        m_dwUserPI = value & 0xffff;
        NKDbgPrintfW(u"@@@RADIO_CMD_SET_PI: freq=%d, PI=0x%x\r\n", static_cast<int>(m_dwUserPIFreq),
                     static_cast<unsigned>(m_dwUserPI));
        break;
    case RADIO_CMD_SET_DEBUG:
        m_bDebugDisplay = value;
        break;
    default:
        break;
    }
    return 0;
}

// The reverse of SendFrequency, with item 129 choosing the band: 98 and 50 make 98500000 on FM, 9
// and 99 make 999000 on AM. m_pCommander must be set, which OnMCUCmd makes sure of.
DWORD CPanelRadioWrapper::FrequencyOfItems() const {
    DWORD high = m_pCommander->GetItem(131), low = m_pCommander->GetItem(132);
    return m_pCommander->GetItem(129) ? high * 100000 + low * 1000 : high * 1000000 + low * 10000;
}

void CPanelRadioWrapper::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<CCommanderEx*>(lParam);
    if (link)
        m_pCommander = link;
    if (!m_pCommander)
        return;
    TapLink(m_pCommander);
    // A whole package sets the state directly and does not go through OnFrequencyReport, so the
    // station texts and the user PI stay as they are.
    if (wParam <= 0xffff) {
        NKDbgPrintfW(u"MSG:RADIO:RadioWrapper: update data package:%x\r\n", static_cast<unsigned>(wParam));
        m_iRegion = m_pCommander->GetItem(16);
        m_iBand = m_pCommander->GetItem(129) ? 1 : 0;
        m_dwCurFreq = FrequencyOfItems();
        if (m_iBand == 0)
            SetLcdoscRatioOffset(m_dwCurFreq);
        m_bPlaying = m_pCommander->GetItem(60) == 0;
        return;
    }
    // Packages have returned above, so the unsigned difference cannot wrap; this turns away item
    // numbers over 255.
    if (wParam - kItemPackage > 0xff)
        return;
    const BYTE value = m_pCommander->GetItem(static_cast<int>(wParam - kItemPackage));
    switch (wParam - kItemPackage) {
    case 9:
        m_bTunerBusy = value == 3 || value == 4;
        break;
    case 16:
        m_iRegion = value;
        break;
    case 56:
        // Stored before the signal, so that whoever waits for it finds the new level.
        m_dwSignalLevel = value;
        Signal(kAnswerB, TRUE);
        break;
    case 60:
        m_bItem60Flag = value == 0;
        break;
    case 129:
        m_iBand = value ? 1 : 0;
        break;
    case 132:
        // Only item 132 sets off the update, so item 131 must already hold its new value. The
        // frequency is taken over before the signal, for the sake of anyone waiting on it.
        OnFrequencyReport();
        Signal(kAnswerFreq, TRUE);
        break;
    default:
        break;
    }
}

// A new frequency forgets what RDS said of the old one; a user PI lasts while the tuner stays where
// it was set.
void CPanelRadioWrapper::OnFrequencyReport() {
    DWORD freq = FrequencyOfItems();
    if (!m_pCommander->GetItem(129))
        SetLcdoscRatioOffset(freq);
    if (freq == m_dwCurFreq) {
        // A jump back to where the tuner was changes nothing, and is over.
        m_bAFJumpPending = 0;
        return;
    }
    m_dwCurFreq = freq;
    // A jump to an alternative frequency stays with the same programme, so its name and texts are
    // kept.
    m_bForgetPS = !m_bAFJumpPending;
    ++m_dwFreqEpoch;
    // The user PI survives if the tuner is at its frequency, is still on the way there, or has
    // made an AF jump. A report of 90000000 while the target is the PI's own 98500000 therefore
    // does not drop it.
    if (m_dwUserPI && freq != m_dwUserPIFreq && m_dwTuneTarget != m_dwUserPIFreq && !m_bAFJumpPending) {
        NKDbgPrintfW(u"+++MCU_CUR_FREQU: reset user PI, freq=%d\r\n", static_cast<int>(freq));
        m_dwUserPI = 0;
        if (CAppConfig* config = Config())
            config->GetData().dwCurFreq = 0;
    }
    if (m_dwTuneTarget == freq)
        m_dwTuneTarget = 0;
    if (!m_bAFJumpPending) {
        if (m_pPanelMain) {
            m_pPanelMain->SetPS(nullptr);
            m_pPanelMain->SetRT(nullptr);
            m_pPanelMain->SetPTY(-1);
        }
        if (m_pPanelList)
            m_pPanelList->SetStationPS(nullptr);
    }
    // The flag covers a single report and is cleared last, because the tests above still read it.
    m_bAFJumpPending = 0;
}

void CPanelRadioWrapper::SetLcdoscRatioOffset(DWORD dwFreq) {
    // Worked in 64 bits, as three times the clock could overflow a DWORD and the difference can be
    // negative.
    const long long third = 3LL * m_dwPixelClock;
    const long long d = std::llabs(static_cast<long long>(dwFreq) - third);
    // Within 500 kHz of three times the pixel clock, the clock is lowered by a tenth. With
    // 33000000 the middle is 99000000: 98500000 is just near enough and sets 29700000, while
    // 98400000 brings 33000000 back. The flag keeps the clock from being set again at every
    // report.
    if (!g_bPixelClockShifted && d <= 500000) {
        int ret = SetDisplayPixelClock({m_dwPixelClock - m_dwPixelClock / 10, {}});
        g_bPixelClockShifted = TRUE;
        NKDbgPrintfW(u"[CPanelRadioWrapper::SetLcdoscRatioOffset] ret = %u\r\n", static_cast<unsigned>(ret));
    } else if (g_bPixelClockShifted && d > 500000) {
        int ret = SetDisplayPixelClock({m_dwPixelClock, {}});
        g_bPixelClockShifted = FALSE;
        NKDbgPrintfW(u"[CPanelRadioWrapper::SetLcdoscRatioOffset] ret = %u\r\n", static_cast<unsigned>(ret));
    }
}

void CPanelRadioWrapper::UpdateRadioPlayInfo() {
    if (m_pPanelMain && m_pPanelMain->OnUpdateRadioPlayInfo() && m_pPanelList)
        m_pPanelList->ReselectCurrent();
}

BOOL CPanelRadioWrapper::OnKey(int idKey, int idStatus) {
    const BOOL up = idStatus == KEY_EVENT_UP;
    switch (idKey) {
    case 16:
    case 20:
        SendRadioCommand(RADIO_CMD_AUTO_SEARCH, 1);
        break;
    case 119:
    case 128:
        if (up)
            Pause();
        break;
    case 164:
        if (up) {
            // Goes by the tuner's last report of item 60, not by m_bPlaying, which may differ
            // after a pause by key.
            if (m_bItem60Flag)
                Pause();
            else
                Resume();
        }
        break;
    case 207:
        if (up) {
            // Set first, so that a later key 255 resumes as well.
            m_bPlaying = 1;
            Resume();
        }
        break;
    case 255:
        if (up && m_bPlaying)
            Resume();
        break;
    case 407:
    case 412:
        // A short press goes station by station, a long one seeks; other states of these keys do
        // nothing.
        if (idStatus == KEY_EVENT_SHORT_RELEASE)
            SendRadioCommand(idKey == 407 ? RADIO_CMD_NEXT_STATION : RADIO_CMD_PREV_STATION, 0);
        else if (idStatus == KEY_EVENT_LONG_PRESS)
            SendRadioCommand(RADIO_CMD_SEEK, idKey == 407 ? kRadioSeekUp : kRadioSeekDown);
        break;
    case 634:
    case 635:
        SendRadioCommand(RADIO_CMD_STEP, idKey == 634 ? kRadioSeekUp : kRadioSeekDown);
        break;
    default:
        break;
    }
    return 1;
}

void CPanelRadioWrapper::OnSRCChanged(int idSource) {
    m_idCurSource = idSource;
    m_dwLastSourceChangeTick = GetTickCount();
    if (!m_pPanelMain)
        return;
    if (IsRadioClass(static_cast<DWORD>(idSource))) {
        // A change to the radio during an active announcement does not mark it as the source on
        // the main panel. A change away is passed on in any case.
        if (!m_bTAActive)
            m_pPanelMain->SetRadioIsSource(1);
    } else {
        m_pPanelMain->SetRadioIsSource(0);
    }
}

void CPanelRadioWrapper::OnReverseModeChange(BOOL bReverse) {
    CPanelGL::OnReverseModeChange(bReverse);
    m_bReverse = bReverse;
    if (bReverse && m_pPanelMain)
        m_pPanelMain->StopPlayNextFFStatus(0, 0);
}

void CPanelRadioWrapper::OnSpeechStart() {
    NKDbgPrintfW(u"............CPanelRadioWrapper OnSpeechStart......................\r\n");
    m_bSpeech = 1;
}

void CPanelRadioWrapper::OnSpeechTerminate() {
    NKDbgPrintfW(u"............CPanelRadioWrapper OnSpeechTerminate......................\r\n");
    m_bSpeech = 0;
}

void CPanelRadioWrapper::OnSRStart() {
    NKDbgPrintfW(u"............CPanelRadioWrapper OnSRStart......................\r\n");
    m_bSpeechRecognition = 1;
}

void CPanelRadioWrapper::OnSRTerminate() {
    NKDbgPrintfW(u"............CPanelRadioWrapper OnSRTerminate......................\r\n");
    m_bSpeechRecognition = 0;
}

void CPanelRadioWrapper::OnPhoneCallState(int iState, int iDetail) {
    // Noted before the source is looked at, since Resume and RADIO_CMD_SELECT_SOURCE depend on it
    // whatever is playing.
    m_bPhoneCall = iState;
    CAppConfig* config = Config();
    if (!config || !IsRadioClass(config->GetData().idCurSRC))
        return;
    if (iState) {
        if (m_pPanelMain)
            m_pPanelMain->StopPlayNextFFStatus(0, iDetail);
    } else {
        // The call is over and the radio is still the current source, so it takes the audio back.
        SwitchAudioSRC(0, 1, 400, 1);
    }
}

void CPanelRadioWrapper::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    m_iPowerStateShared = iState;
    NKDbgPrintfW(
        u"............CPanelRadioWrapper:: OnSystemPowerStatePrepare:%d, bUserSetRDSON:%d..........\r\n",
        iState, m_bUserSetRDSON);
    if (iState != 0)
        return;
    // Without this, the unit would go down on a frequency the announcement search had picked, not
    // on the user's station.
    if (m_bTAScanTunedAway && m_dwTARecoverFreq) {
        const DWORD recover = m_dwTARecoverFreq.exchange(0);
        NKDbgPrintfW(u"=====power off, quit TA,recover freq:%d\r\n", static_cast<int>(recover));
        Tune(recover);
    }
    // Stores the user's choice, not whether the task runs now, which RADIO_CMD_ENABLE_RDS can
    // change without the user.
    if (CAppConfig* config = Config())
        config->GetData().bRadioRDS = m_bUserSetRDSON;
    SaveRDSDatabase();
}

// A user's tuning ends what the task does: its user PI and any search under way.
void CPanelRadioWrapper::AbortRds() {
    // A zero PI is enough to say there is none, as OnFrequencyReport tests it first; the frequency
    // that went with it may stay.
    m_dwUserPI = 0;
    QuitRdsProcess();
}
