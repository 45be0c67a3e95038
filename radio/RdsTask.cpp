/*
 * Runs the thread's loop: each pass picks a mode from the radio's state, does one step of it and
 * sleeps out what is left of that step's period. A step asks the controller for status and block
 * data, decodes them into m_record, hands that to the database and posts copies to the GUI thread
 * for display. A new frequency epoch empties m_record before more is read into it. Leaving the TA
 * search, going idle and ending the thread all tune back to the frequency noted when the search
 * began.
 */
#include "RdsTask.h"

#include <array>
#include <cstring>

#include "base/AppConfig.h"
#include "base/TextEncoding.h"
#include "PanelRadioList.h"
#include "PanelRadioMain.h"
#include "PanelRadioWrapper.h"
#include "RdsGuiQueue.h"
#include "velmora/Clock.h"
#include "velmora/TimedWait.h"
#include "windebug.h"

namespace {

constexpr int kRadioClass = 3, kDabClass = 21;

// Unsigned subtraction keeps this right when the tick count wraps: since 0xFFFFFF00 and now 0x100
// give 0x200, which is 512 ms. Exactly ms milliseconds do not count as elapsed yet.
BOOL Elapsed(DWORD since, DWORD ms) {
    return GetTickCount() - since > ms;
}

} // namespace

CRdsTask::CRdsTask(CPanelRadioWrapper& radio) : m_radio(radio) {
    ClearRdsData();
}

DWORD WINAPI CRdsTask::RdsThreadProc(LPVOID pParam) {
    static_cast<CRdsTask*>(pParam)->RdsProcess();
    return 0;
}

CRdsTask::WaitState CRdsTask::GetWaitState() const {
    std::lock_guard<std::mutex> hold(m_csWait);
    return m_wait;
}

// The wait ends where it was noted to, also when the clock moves meanwhile: one watching the task knows
// a wait past its deadline is about to end.
DWORD CRdsTask::Wait(WaitKind kind, HANDLE h, DWORD ms) {
    uint64_t deadline = UINT64_MAX;
    {
        // The lock covers the noting of the wait, not the wait itself, so GetWaitState can answer
        // while the thread is parked.
        std::lock_guard<std::mutex> hold(m_csWait);
        if (ms != INFINITE)
            deadline = velmora::Clock::NowMs() + ms;
        m_wait = {m_wait.seq + 1, kind, deadline};
    }
    DWORD r = velmora::WaitForSingleObjectUntil(h, deadline);
    std::lock_guard<std::mutex> hold(m_csWait);
    // The count rises at the start and again at the end, so a watcher that reads the same seq
    // twice is looking at one and the same wait.
    m_wait = {m_wait.seq + 1, kRunning, UINT64_MAX};
    return r;
}

BOOL CRdsTask::Stopping() const {
    return m_radio.RdsInterrupted();
}

BOOL CRdsTask::Sleep(DWORD ms) {
    if (Stopping())
        return FALSE;
    return Wait(kSleeping, m_radio.m_hWake, ms) == WAIT_TIMEOUT;
}

BOOL CRdsTask::Distracted() const {
    return m_radio.m_bSpeech || m_radio.m_bSpeechRecognition || m_radio.m_bPhoneCall || m_radio.m_bReverse;
}

// An announcement in progress outweighs all the other tests, so a command or source change made
// meanwhile does not push the task into idle here. Otherwise every condition must hold at once.
BOOL CRdsTask::Allowed() const {
    if (m_radio.m_bTAActive)
        return TRUE;
    const CPanelRadioWrapper& r = m_radio;
    return r.m_bPlaying && r.m_idCurSource != -1 && r.m_iPowerStateShared == 1 &&
           Elapsed(m_dwTaskStart, kStartDelayMs) && Elapsed(r.m_dwLastCommandTick, kCommandQuietMs) &&
           Elapsed(r.m_dwLastSourceChangeTick, kSourceQuietMs) && !r.m_bTunerBusy && !r.m_bQuit &&
           r.m_iBand == 0;
}

CRdsTask::Mode CRdsTask::Choose() const {
    // The source class is the upper half of the id: 0x00030001 gives 3. The cast to DWORD comes
    // first so that a negative id is shifted without its sign.
    const int cls = static_cast<int>(static_cast<DWORD>(m_radio.m_idCurSource.load()) >> 16);
    // The search retunes the radio, so it runs while another kind of source plays. With radio or
    // DAB as the source it is chosen only to see a running announcement through.
    if (m_radio.m_bTAOn && (m_radio.m_bTAActive || (cls != kRadioClass && cls != kDabClass)))
        return kTASearch;
    if (m_radio.m_bAFOn && cls == kRadioClass)
        return kAF;
    return cls == kRadioClass ? kPlain : kIdle;
}

void CRdsTask::Enter(Mode mode) {
    // FallBackToDatabase and CheckAF hold back until 2 s after this tick.
    m_dwModeStart = GetTickCount();
    if (mode == kTASearch) {
        NKDbgPrintfW(u"=====RDS Task: TA searching start\r\n");
        // Makes RunStep note the frequency to return to before the search tunes anywhere.
        m_bTAFirstCycle = TRUE;
    } else if (mode == kAF) {
        NKDbgPrintfW(u"=====RDS Task: AF searching start\r\n");
    } else {
        NKDbgPrintfW(u"=====RDS Task: common process start\r\n");
        m_record.dwCycles = 0;
    }
}

// Goes further than ForgetStation: it also drops the PI followed and the working AF list, so AF
// following starts from nothing after an idle spell. The channel measurements stay.
void CRdsTask::ClearRdsData() {
    std::memset(&m_record, 0, sizeof m_record);
    m_record.wPI = kRdsNoPI;
    std::memset(&m_af, 0, sizeof m_af);
    m_byQuality = 0;
    m_iNoRdsScore = 0;
    m_iRdsRun = 0;
    m_wCurPI = kRdsNoPI;
    m_bAFFallbackRun = FALSE;
    m_dwAFInterval = 3000;
}

// What a new frequency makes stale; the PI followed and the working AF list stay.
void CRdsTask::ForgetStation() {
    std::memset(&m_record, 0, sizeof m_record);
    m_record.wPI = kRdsNoPI;
    m_byQuality = 0;
    m_iNoRdsScore = 0;
    m_iRdsRun = 0;
    // Lets FallBackToDatabase look once more, now for the new frequency.
    m_bAFFallbackRun = FALSE;
}

void CRdsTask::RecoverTA(const WCHAR* pWhy) {
    if (!m_radio.m_bTAScanTunedAway)
        return;
    // Cleared first, so further calls do nothing until a new search sets it; the idle branch calls
    // this on each pass.
    m_radio.m_bTAScanTunedAway = 0;
    // The exchange takes the frequency out, so it is tuned once. Zero means there is nothing to
    // return to.
    if (const DWORD recover = m_radio.m_dwTARecoverFreq.exchange(0)) {
        NKDbgPrintfW(pWhy, static_cast<int>(recover));
        m_radio.Tune(recover);
    }
}

void CRdsTask::AcknowledgeQuit() {
    if (m_radio.m_bQuit) {
        // The flag falls before the event is set, so whoever wakes on the event finds the request
        // already taken.
        m_radio.m_bQuit = 0;
        SetEvent(m_radio.m_hQuitAck);
    }
}

// A frequency report of the controller's since the last look: what was read belongs to the old one.
void CRdsTask::SyncFrequency() {
    const DWORD epoch = m_radio.m_dwFreqEpoch;
    if (epoch == m_dwEpoch)
        return;
    m_dwEpoch = epoch;
    ForgetStation();
    if (m_radio.m_bForgetPS.exchange(0))
        m_psRepeat.Reset();
}

void CRdsTask::RdsProcess() {
    NKDbgPrintfW(u"<%s> ENTER...threadID=0x%x\r\n", u"RdsProcess",
                 static_cast<unsigned>(GetCurrentThreadId()));
    SetWaitKind(kRunning);
    Mode mode = kIdle;
    while (m_radio.m_bRdsOn) {
        SyncFrequency();
        const Mode next = Allowed() ? Choose() : kIdle;
        if (next != mode) {
            // The old frequency is restored before the next mode starts, or that mode would begin
            // reading on a scan frequency.
            if (mode == kTASearch)
                RecoverTA(u"=====quit TA,recover freq:%d\r\n");
            if (next == kIdle) {
                NKDbgPrintfW(u"=====RDS Task: no task\r\n");
                ClearRdsData();
                NKDbgPrintfW(u"=====clear RDS data\r\n");
            } else {
                Enter(next);
            }
            mode = next;
            // The copy that other threads read through GetMode; the loop itself works with its
            // local variable.
            m_mode = mode;
        }
        if (mode == kIdle) {
            // The return to the old frequency comes before the acknowledgement, so the one who
            // asked the task to quit goes on only after the retune was requested.
            RecoverTA(u"=====quit TA,recover freq:%d\r\n");
            AcknowledgeQuit();
            // The result does not matter here: a wake-up just starts the next pass early, and that
            // looks at m_bRdsOn again.
            Sleep(kIdleCycleMs);
            continue;
        }
        const DWORD cycleStart = GetTickCount();
        const DWORD period = RunStep(mode);
        const DWORD spent = GetTickCount() - cycleStart;
        // A step of 30 ms with a period of 70 sleeps 40. The test also keeps the unsigned
        // difference from wrapping when a step overruns its period.
        if (spent < period)
            Sleep(period - spent);
    }
    // A task stopped during an announcement ends it first, so the source and the page come back.
    if (m_radio.m_bTAActive)
        m_radio.m_pGui->Call([this] { m_radio.OnTAStatus(0); }, m_radio.m_hWake, [] { return false; });
    // Must precede the clearing of m_bTAScanTunedAway below, since RecoverTA does nothing once
    // that flag is 0.
    RecoverTA(u"=====quit TA,recover freq:%d\r\n");
    m_radio.m_bTAActive = 0;
    m_radio.m_bTAScanTunedAway = 0;
    m_mode = kIdle;
    AcknowledgeQuit();
    NKDbgPrintfW(u"<%s> QUIT...\r\n", u"RdsProcess");
    // Set last, so a watcher that sees kStopped knows the clean-up above is done.
    SetWaitKind(kStopped);
}

void CRdsTask::SetWaitKind(WaitKind kind) {
    std::lock_guard<std::mutex> hold(m_csWait);
    m_wait = {m_wait.seq + 1, kind, UINT64_MAX};
}

// Does one step and returns the period for the loop. The value is kept in m_dwPeriod too, because
// ReadTAGroups spaces its reads by it.
DWORD CRdsTask::RunStep(Mode mode) {
    switch (mode) {
    case kTASearch:
        if (Distracted())
            return m_dwPeriod = kTASlowCycleMs;
        if (m_bTAFirstCycle) {
            m_bTAFirstCycle = FALSE;
            // The first pass only notes where the tuner stood; scanning starts with the next one.
            // The period is left as the mode before set it.
            m_radio.m_bTAScanTunedAway = 1;
            m_radio.m_dwTARecoverFreq = m_radio.m_dwCurFreq.load();
            return m_dwPeriod;
        }
        return m_dwPeriod = RdsTAProcess() ? kFastCycleMs : kTASlowCycleMs;
    case kAF:
        if (Distracted())
            return m_dwPeriod = kAFBusyCycleMs;
        return m_dwPeriod = RdsAFProcess() ? kFastCycleMs : kAFSlowCycleMs;
    default:
        ++m_record.dwCycles;
        return m_dwPeriod = RdsCommonProcess() ? kFastCycleMs : kPlainSlowCycleMs;
    }
}

// Returns 0 for a decoded group, 1 when the status shows no data to fetch, 2 when decoding failed
// without a PI, 3 when a query failed and 4 when decoding failed but the PI was read. pGroup is
// written for 0 only.
int CRdsTask::GetRDSData(int* pGroup) {
    if (!m_radio.GetRDSStatus()) {
        NKDbgPrintfW(u"<%s> GetRDSStatus FAILED!\r\n", u"CPanelRadioWrapper::GetRDSData");
        return 3;
    }
    const CPanelRadioWrapper::Answers a = m_radio.GetAnswers();
    // Both bits are needed: a status of 0x8000 alone gives 1.
    if ((a.rdsStatus & 0x8200) != 0x8200)
        return 1;
    if (!m_radio.GetRDSBlockData()) {
        NKDbgPrintfW(u"<%s> GetRDSBlockData FAILED!\r\n", u"CPanelRadioWrapper::GetRDSData");
        return 3;
    }
    // The frequency may have changed during the queries. Syncing before the decode keeps the new
    // group from being mixed into the old station's record, or wiped along with it.
    SyncFrequency();
    const CPanelRadioWrapper::Answers block = m_radio.GetAnswers();
    // Reset so that after a failed decode the PI tells result 2 from result 4.
    m_record.wPI = kRdsNoPI;
    if (!CRdsGroupCodec::RdsParse(m_dwReadFreq ? m_dwReadFreq : m_radio.m_dwCurFreq.load(), block.group,
                                  &m_record))
        return m_record.wPI == kRdsNoPI ? 2 : 4;
    *pGroup = CRdsGroupCodec::GroupType(block.group);
    UpdateRDSDatabase();
    return 0;
}

void CRdsTask::UpdateRDSDatabase() {
    {
        std::lock_guard<std::mutex> hold(m_csDatabase);
        m_database.Update(m_record);
    }
    if (!m_record.dwFreq)
        return;
    // Copied because the posted call runs later on the GUI thread, when m_record may hold another
    // group.
    const DWORD freq = m_record.dwFreq, pi = m_record.wPI;
    m_radio.m_pGui->Post([this, freq, pi] {
        if (m_radio.m_pPanelMain)
            m_radio.m_pPanelMain->SetStationPI(freq, pi);
    });
    // A PI of zero leaves the one known for the channel in place, and the band test keeps the
    // index valid.
    if (pi && RdsInFMBand(freq))
        m_channels[RdsChannelOf(freq)].pi = static_cast<WORD>(pi);
}

// The name and text are converted and shown on the GUI thread, and only while the frequency they came
// on is still the tuned one.
void CRdsTask::UpdatePS() {
    if (!m_psRepeat.Take(m_record.ps))
        return;
    BYTE ps[8];
    std::memcpy(ps, m_record.ps, sizeof ps);
    const DWORD freq = m_record.dwFreq;
    m_radio.m_pGui->Post([this, ps, freq] {
        if (m_radio.m_dwCurFreq != freq)
            return;
        CAppConfig* config = m_radio.Config();
        WCHAR text[9];
        CRdsGroupCodec::PSText(ps, config && IsRussianLanguage(config->GetData().idLanguage), text, 9);
        if (!text[0])
            return;
        if (m_radio.m_pPanelMain)
            m_radio.m_pPanelMain->SetPS(text);
        if (m_radio.m_pPanelList)
            m_radio.m_pPanelList->SetStationPS(text);
    });
}

void CRdsTask::UpdateRT() {
    BYTE rt[64];
    std::memcpy(rt, m_record.rt, sizeof rt);
    const DWORD freq = m_record.dwFreq;
    m_radio.m_pGui->Post([this, rt, freq] {
        if (m_radio.m_dwCurFreq != freq)
            return;
        CAppConfig* config = m_radio.Config();
        WCHAR text[129];
        if (CRdsGroupCodec::RTText(rt, config && IsRussianLanguage(config->GetData().idLanguage), text,
                                   129) &&
            m_radio.m_pPanelMain)
            m_radio.m_pPanelMain->SetRT(text);
    });
}

void CRdsTask::UpdatePTY() {
    const int pty = m_record.byPTY;
    const DWORD freq = m_record.dwFreq;
    m_radio.m_pGui->Post([this, pty, freq] {
        if (m_radio.m_dwCurFreq == freq && m_radio.m_pPanelMain)
            m_radio.m_pPanelMain->SetPTY(pty);
    });
}

// Groups 0A and 0B carry the station name and 2A and 2B the radio text, while the programme type
// comes with every group.
void CRdsTask::ShowGroup(int group, BOOL bNameAndText) {
    if (bNameAndText && (group == RDS_GROUP_0A || group == RDS_GROUP_0B))
        UpdatePS();
    UpdatePTY();
    if (bNameAndText && (group == RDS_GROUP_2A || group == RDS_GROUP_2B))
        UpdateRT();
}

// TRUE means a group was decoded, and RunStep then reads again after 70 ms; anything else slows it
// to 500 ms.
BOOL CRdsTask::RdsCommonProcess() {
    if (!m_radio.QueryQuality(FALSE)) {
        NKDbgPrintfW(u"<%s> QueryQuality FAILED!\r\n", u"RdsCommonProcess");
        return FALSE;
    }
    if (!m_radio.GetAnswers().quality)
        return FALSE;
    int group = -1;
    if (GetRDSData(&group) != 0)
        return FALSE;
    ShowGroup(group, TRUE);
    return TRUE;
}

// The values of item 149 for the channel just measured.
void CRdsTask::KeepSignal(DWORD dwFreq) {
    if (!RdsInFMBand(dwFreq))
        return;
    const CPanelRadioWrapper::Answers a = m_radio.GetAnswers();
    // An answer without the top bit, or one measured on another frequency, must not overwrite the
    // channel's earlier values.
    if (!(a.signalData[0] & 0x8000) || a.measuredFreq != dwFreq)
        return;
    Channel& c = m_channels[RdsChannelOf(dwFreq)];
    std::memcpy(c.values, a.signalData, sizeof c.values);
    if (m_radio.m_bDebugDisplay) {
        // Packs the PI and the eight values low byte first: 2 + 8 * 2 = 18 bytes, with value 7 at
        // offsets 16 and 17.
        BYTE rec[18] = {};
        rec[0] = static_cast<BYTE>(c.pi);
        rec[1] = static_cast<BYTE>(c.pi >> 8);
        for (int i = 0; i < 8; ++i) {
            rec[2 + 2 * i] = static_cast<BYTE>(c.values[i]);
            rec[3 + 2 * i] = static_cast<BYTE>(c.values[i] >> 8);
        }
        const int index = RdsChannelOf(dwFreq);
        std::array<BYTE, 18> copy;
        std::memcpy(copy.data(), rec, 18);
        m_radio.m_pGui->Post([this, index, copy] {
            if (m_radio.m_pPanelMain)
                m_radio.m_pPanelMain->SetDebugRadioSignalData(index, copy.data());
        });
    }
}

WORD CRdsTask::CheckPI(DWORD dwFreq, int iTries) {
    const DWORD start = GetTickCount();
    WORD pi = 0;
    int reads = 0, result = 1;
    for (; reads < iTries;) {
        // The first read waits 80 ms and later ones 10 ms, so five tries wait 120 ms in all. A
        // wake-up ends the attempt.
        if (!Sleep(reads ? 10 : 80))
            break;
        int group = -1;
        result = GetRDSData(&group);
        ++reads;
        // Result 4 is enough here, as the PI was read even though the rest of the group was not.
        // Results 1 and 2 are tried again.
        if (result == 0 || result == 4) {
            pi = m_record.wPI;
            break;
        }
        if (result == 3)
            break;
    }
    // Zero is stored as well, so a channel whose PI could not be read counts as unknown and
    // TryAFSwitch may try it again.
    if (RdsInFMBand(dwFreq))
        m_channels[RdsChannelOf(dwFreq)].pi = pi;
    NKDbgPrintfW(u"<CheckPI> %d, err=%d, ret=0x%x, try=[%d,%d], t=%dms\r\n", static_cast<int>(dwFreq), result,
                 static_cast<unsigned>(pi), reads, iTries, static_cast<int>(GetTickCount() - start));
    return pi;
}
