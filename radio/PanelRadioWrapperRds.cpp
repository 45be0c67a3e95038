// The radio controller's side of RDS: the queries the task awaits answers to, the answers copied as
// their items come, the task's start and stop, and the traffic announcement's begin and end.
#include <cstring>

#include "base/AppConfig.h"
#include "PanelRadioList.h"
#include "PanelRadioMain.h"
#include "PanelRadioWrapper.h"
#include "RdsGuiQueue.h"
#include "RdsTask.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/KeyManager.h"
#include "vehicle/McuFrameBuffers.h"
#include "windebug.h"

namespace {

constexpr DWORD kRadioClass = 3;
constexpr int kTAReturnKey = 93;

BOOL IsRadioClass(DWORD idPanel) {
    return (idPanel >> 16) == kRadioClass;
}

} // namespace

void CPanelRadioWrapper::CreateRdsObjects() {
    // m_hWake marks the set as made, so repeated starts keep the same handles. These events reset
    // themselves: one SetEvent releases one wait.
    if (m_hWake)
        return;
    for (HANDLE& h : m_hAnswer)
        h = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hWake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hQuitAck = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_pGui = std::make_unique<CRdsGuiQueue>();
}

BOOL CPanelRadioWrapper::RdsInterrupted() const {
    return m_bQuit || !m_bRdsOn;
}

// Every wait of the task ends: its sleep, and each awaited answer as a failure.
void CPanelRadioWrapper::InterruptRds() {
    // m_bQuit must be up or m_bRdsOn down before this runs: the events end only the current wait,
    // while the flags make Await refuse the next one.
    SetEvent(m_hWake);
    for (int i = 0; i < kAnswers; ++i)
        Signal(static_cast<Answer>(i), FALSE);
}

void CPanelRadioWrapper::Signal(Answer which, BOOL bOk) {
    if (!m_hAnswer[which])
        return;
    m_bAnswerOk[which] = bOk;
    SetEvent(m_hAnswer[which]);
}

CPanelRadioWrapper::Answers CPanelRadioWrapper::GetAnswers() {
    std::lock_guard<std::mutex> hold(m_csAnswers);
    return m_answers;
}

// The answer's event is reset before the query goes out; a stop pending fails it at once.
BOOL CPanelRadioWrapper::Await(Answer which, BYTE id, DWORD dwFreq, BYTE mode) {
    if (!Linked() || !m_hAnswer[which])
        return 0;
    ResetEvent(m_hAnswer[which]);
    m_bAnswerOk[which] = 0;
    // This check has to follow the reset. A stop raised earlier may have set the event just
    // cleared, but its flag is seen here; one raised later sets the event again and ends the wait
    // below.
    if (RdsInterrupted())
        return 0;
    if (dwFreq) {
        Send(65, mode);
        SendFrequency(0, dwFreq);
    }
    if (id)
        Send(id, 0);
    DWORD r = m_pRdsTask ? m_pRdsTask->Wait(CRdsTask::kAwaitingAnswer, m_hAnswer[which], kQueryWaitMs)
                         : WaitForSingleObject(m_hAnswer[which], kQueryWaitMs);
    // Waking is not enough, because InterruptRds sets the same event with a failed result.
    return r == WAIT_OBJECT_0 && m_bAnswerOk[which];
}

BOOL CPanelRadioWrapper::SetFrequency(DWORD dwFreq) {
    m_dwTuneTarget = dwFreq;
    // With id 0 no query follows the tune; kAnswerB is raised by item 148 in OnItemParsed.
    return Await(kAnswerB, 0, dwFreq, 1);
}

BOOL CPanelRadioWrapper::DetectAFSignal(DWORD dwFreq) {
    if (RdsInterrupted())
        return 0;
    // Set before the tune goes out, because OnItemParsed stamps item 149's values with it as
    // measuredFreq.
    m_dwMeasuring = dwFreq;
    if (!Linked())
        return 0;
    Send(65, 3);
    SendFrequency(0, dwFreq);
    // With this pause and two waits of 200 ms each, a channel costs at most about 430 ms.
    if (m_pRdsTask)
        m_pRdsTask->Sleep(30);
    if (!Await(kAnswerB, 66, 0, 0)) {
        if (!RdsInterrupted())
            NKDbgPrintfW(u"****<%s> %d QUERY_SIGNAL_STATUS FAILED!\r\n", u"DetectAFSignal",
                         static_cast<int>(dwFreq));
        return 0;
    }
    if (!Await(kAnswerA, 67, 0, 0)) {
        NKDbgPrintfW(u"****<%s> %d QUERY_SIGNAL_DATA FAILED!\r\n", u"DetectAFSignal",
                     static_cast<int>(dwFreq));
        return 0;
    }
    return 1;
}

BOOL CPanelRadioWrapper::JumpAF(DWORD dwFreq) {
    NKDbgPrintfW(u"****<%s> %d\r\n", u"JumpAF", static_cast<int>(dwFreq));
    // Raised even when there is no link. A return value of 1 means only that the commands were
    // sent, as nothing is awaited here.
    m_bAFJumpPending = 1;
    if (!Linked())
        return 0;
    Send(65, 4);
    SendFrequency(0, dwFreq);
    return 1;
}

BOOL CPanelRadioWrapper::CheckAF(DWORD dwFreq) {
    NKDbgPrintfW(u"****<%s> %d\r\n", u"CheckAF", static_cast<int>(dwFreq));
    if (!Linked())
        return 0;
    Send(65, 5);
    SendFrequency(0, dwFreq);
    return 1;
}

BOOL CPanelRadioWrapper::GetRDSStatus() {
    // Queries 67, 73, 74 and 75 share kAnswerA, which items 149 to 152 raise, so they must run one
    // after another on the task's thread.
    return Await(kAnswerA, 75, 0, 0);
}

BOOL CPanelRadioWrapper::GetRDSBlockData() {
    return Await(kAnswerA, 73, 0, 0);
}

BOOL CPanelRadioWrapper::QueryQuality(BOOL bForce) {
    // Asked at tick 5000, an unforced call up to 6000 reports success without a query and leaves
    // the stored quality as it is; at 6001 it asks again. Tick 0 means not asked yet.
    if (!bForce && m_dwLastQualityTick && GetTickCount() - m_dwLastQualityTick <= 1000)
        return 1;
    m_dwLastQualityTick = GetTickCount();
    return Await(kAnswerA, 74, 0, 0);
}

// On the MCU read thread, as the item is parsed: the answer is copied before its event is set. The
// query answers are the task's alone. A tune's answer (56) stays the GUI thread's: it must follow the
// frequency report before it, which that thread handles.
bool CPanelRadioWrapper::OnItemParsed(int id, BYTE value, const McuFrameBuffers& b) {
    Answer which = kAnswerA;
    {
        // The inner block frees the lock before Signal, so the woken task can enter GetAnswers
        // without blocking on this thread.
        std::lock_guard<std::mutex> hold(m_csAnswers);
        switch (id) {
        case 148:
            m_answers.signalStatus = b.valuesB[0];
            which = kAnswerB;
            break;
        case 149:
            std::copy(b.valuesB.begin(), b.valuesB.end(), m_answers.signalData);
            m_answers.measuredFreq = m_dwMeasuring;
            break;
        case 150:
            std::copy(b.tenByteBlock.begin(), b.tenByteBlock.end(), m_answers.group);
            break;
        case 151:
            m_answers.quality = value;
            break;
        case 152:
            m_answers.rdsStatus = b.valueA;
            break;
        default:
            return false;
        }
    }
    Signal(which, TRUE);
    return true;
}

// The link's read thread hands this radio the answers from now on.
void CPanelRadioWrapper::TapLink(CCommanderEx* pLink) {
    if (pLink == m_pTappedLink)
        return;
    // The old link lets go first, so two read threads do not both feed this radio. A null pLink
    // just detaches.
    if (m_pTappedLink)
        m_pTappedLink->SetItemTap(nullptr);
    m_pTappedLink = pLink;
    if (pLink)
        pLink->SetItemTap(this);
}

// Runs the task's GUI calls until h is signalled; false when ms passed first.
BOOL CPanelRadioWrapper::ServeUntil(HANDLE h, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Calls are run before each wait, because a task held up by a queued GUI call could
        // otherwise fail to reach the point where h is signalled.
        if (m_pGui)
            m_pGui->Drain();
        const DWORD gone = GetTickCount() - start;
        if (ms != INFINITE && gone >= ms)
            return WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
        HANDLE handles[2] = {h, m_pGui ? m_pGui->Pending() : h};
        // Only the time left is waited: with 3000 ms allowed and 1200 gone, 1800. The check above
        // keeps the subtraction from going below zero.
        DWORD r = WaitForMultipleObjects(2, handles, FALSE, ms == INFINITE ? INFINITE : ms - gone);
        if (r == WAIT_OBJECT_0)
            return TRUE;
        if (r == WAIT_TIMEOUT)
            return FALSE;
    }
}

void CPanelRadioWrapper::JoinRdsTask(DWORD ms) {
    if (!m_hRdsThread)
        return;
    InterruptRds();
    // On a timeout the handle is kept, so that EnableRdsTask can see that the old thread still
    // runs and does not start a second beside it.
    if (ServeUntil(m_hRdsThread, ms)) {
        CloseHandle(m_hRdsThread);
        m_hRdsThread = nullptr;
    }
}

void CPanelRadioWrapper::EnableRdsTask(BOOL bOn) {
    if (CAppConfig* config = Config())
        config->GetData().bRadioRDS = bOn;
    if (!bOn) {
        m_bRdsOn = 0;
        JoinRdsTask(kStopWaitMs);
        return;
    }
    CreateRdsObjects();
    // One task at a time: one still ending is waited for first.
    if (m_hRdsThread && WaitForSingleObject(m_hRdsThread, 0) != WAIT_OBJECT_0) {
        if (m_bRdsOn)
            return;
        // The thread outlived an earlier stop. m_bRdsOn is still 0 during this unlimited wait, so
        // the thread keeps seeing the stop.
        JoinRdsTask(INFINITE);
    } else if (m_hRdsThread) {
        CloseHandle(m_hRdsThread);
        m_hRdsThread = nullptr;
    }
    // Both flags are set before the thread starts, or its first Await could see a stop.
    m_bRdsOn = 1;
    m_bQuit = 0;
    m_pRdsTask->SetStartTick(GetTickCount());
    m_hRdsThread = CreateThread(nullptr, 0, CRdsTask::RdsThreadProc, m_pRdsTask.get(), 0, nullptr);
}

void CPanelRadioWrapper::QuitRdsProcess() {
    if (!m_pRdsTask || !m_hRdsThread || m_pRdsTask->GetMode() == CRdsTask::kIdle || m_bQuit)
        return;
    // Clears an old acknowledgement before the request, so that only one given from now on ends
    // the wait.
    ResetEvent(m_hQuitAck);
    NKDbgPrintfW(u"====quit current rds process====\r\n");
    m_bQuit = 1;
    InterruptRds();
    // Unlike JoinRdsTask, this waits for the acknowledgement and not for the thread's end.
    const BOOL acknowledged = ServeUntil(m_hQuitAck, kQuitWaitMs);
    NKDbgPrintfW(u"====quit current rds process Ret=%d====\r\n", acknowledged ? 1 : 0);
}

BOOL CPanelRadioWrapper::SaveRDSDatabase() {
    std::lock_guard<std::mutex> hold(m_pRdsTask->DatabaseLock());
    return m_pRdsTask->Database().Save();
}

BOOL CPanelRadioWrapper::LoadRDSDatabase() {
    std::lock_guard<std::mutex> hold(m_pRdsTask->DatabaseLock());
    return m_pRdsTask->Database().Load();
}

void CPanelRadioWrapper::OnTAStatus(int iOn) {
    NKDbgPrintfW(u"............OnTAStatus: %d..............\r\n", iOn);
    if (iOn)
        BeginTA();
    else
        EndTA();
}

void CPanelRadioWrapper::BeginTA() {
    CAppConfig* config = Config();
    if (m_bTAActive || m_bSpeech || m_bSpeechRecognition || m_bPhoneCall || GetPowerState() != 1 || !config)
        return;
    const AppConfigData& data = config->GetData();
    if ((data.idCurPanel >> 16) == 37 || IsRadioClass(data.idCurSRC))
        return;
    m_bTAActive = 1;
    m_dwTAStartTick = GetTickCount();
    // Saved before the switches below, which can replace the current page and source;
    // ReturnAfterTA reads them.
    m_dwSavedPanel = data.idCurPanel;
    m_dwSavedSource = data.idCurSRC;
    m_dwSavedAudioSRC = GetCurrentAudioSRC();
    m_bSavedPlaying = GetCurrentSrcPlayingStatus() != 0;
    m_bSavedMute = IsMuteActive() != 0;
    SendMessage(m_hWnd, WM_MSG_TA_STATUS, 1, 0);
    SwitchAudioSRC(0, 1, 400, 1);
    SwitchPage(3, 0, 0, 0x10000, nullptr, 0);
    if (m_pPanelMain) {
        m_pPanelMain->SetTAOverlay(TRUE);
        m_pPanelMain->SetAvailable(0);
    }
}

void CPanelRadioWrapper::EndTA() {
    if (!m_bTAActive)
        return;
    m_bTAActive = 0;
    m_dwTAEndTick = GetTickCount();
    if (m_pPanelMain) {
        m_pPanelMain->SetTAOverlay(FALSE);
        m_pPanelMain->SetAvailable(1);
    }
    SendMessage(m_hWnd, WM_MSG_TA_STATUS, 0, 0);
    ReturnAfterTA();
}

// The source and page the announcement took over come back; a radio page left open stays the radio's.
void CPanelRadioWrapper::ReturnAfterTA() {
    CAppConfig* config = Config();
    if (!config)
        return;
    const AppConfigData& data = config->GetData();
    // If another source was chosen during the announcement, it stays.
    if (IsRadioClass(data.idCurSRC) && m_dwSavedPanel && m_bReturnAfterTA) {
        // A saved panel of 0x50002 is passed as 5 and 2.
        SwitchPage(static_cast<int>(m_dwSavedPanel >> 16), static_cast<int>(m_dwSavedPanel & 0xffff), 0, 0,
                   nullptr, 0);
        if (m_dwSavedSource) {
            SwitchMediaClassSRC(m_dwSavedSource, 0);
            // During a phone call the audio source and the key press are left alone; the page and
            // media source still return.
            if (!m_bPhoneCall) {
                SwitchAudioSRC(m_dwSavedAudioSRC, 1, 400, 1);
                if (m_bSavedPlaying || m_bSavedMute) {
                    if (CKeyManager* keys = CKeyManager::GetInstance()) {
                        keys->OnKeyDown(kTAReturnKey);
                        keys->OnKeyUp(kTAReturnKey, FALSE);
                    }
                }
            }
            m_dwSavedSource = 0;
        }
    } else if (IsRadioClass(data.idCurPanel)) {
        // The open radio page becomes an ordinary one: the 0x10000 that BeginTA passed is now 0,
        // and class 3 is made the media source.
        SwitchPage(3, 0, 0, 0, nullptr, 0);
        SwitchAudioSRC(0, 1, 400, 1);
        SwitchMediaClassSRC(0x30000, 0);
    }
}
