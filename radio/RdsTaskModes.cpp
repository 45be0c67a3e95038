// The RDS task's two active modes: the traffic-announcement search and the AF following.
#include <algorithm>
#include <array>
#include <cstring>

#include "PanelRadioList.h"
#include "PanelRadioMain.h"
#include "PanelRadioWrapper.h"
#include "RdsGuiQueue.h"
#include "RdsTask.h"
#include "shell/ShellCommands.h"
#include "windebug.h"

namespace {

// In Hz: 87.5, 108.0 and 107.9 MHz.
constexpr DWORD kBandBottom = 87500000, kBandTop = 108000000, kBandTopAmerica = 107900000;

} // namespace

// Region 7 (America 2) steps 200 kHz, region 1 (America) stops at 107.9 MHz.
void CRdsTask::AdvanceScanFreq() {
    DWORD scan = m_dwScanFreq;
    const int region = m_radio.m_iRegion;
    const DWORD step = region == 7 ? 200000 : 100000;
    const DWORD top = region == 7 || region == 1 ? kBandTopAmerica : kBandTop;
    scan += step;
    // Past the top the scan wraps to the bottom: in region 7, 107.9 MHz plus 0.2 gives 108.1, so
    // 87.5 comes next. A value below the band is pulled to the bottom too.
    if (scan > top || scan < kBandBottom)
        scan = kBandBottom;
    m_dwScanFreq = scan;
}

// Reads until five name groups came; counts the ones that say an announcement is on.
BOOL CRdsTask::ReadTAGroups(int* pDecoded, int* pHits) {
    // A wake-up without a stop returns TRUE with both counts untouched, and the caller carries on
    // with no new evidence. FALSE is kept for stopping.
    if (!Sleep(100))
        return !Stopping();
    while (*pDecoded < 5) {
        const DWORD readStart = GetTickCount();
        int group = -1;
        const int result = GetRDSData(&group);
        // Failures add up over the steps until a group is decoded or the scan tunes on; more than
        // ten let RdsTAProcess end an announcement. Other bad results end the reading without
        // being counted.
        if (result == 1) {
            ++m_iReadFailures;
            break;
        }
        if (result != 0)
            break;
        m_iReadFailures = 0;
        const BOOL ta = m_radio.m_bTAActive;
        if (group == RDS_GROUP_0A || group == RDS_GROUP_0B) {
            ++*pDecoded;
            // Name and text are shown only during an announcement; otherwise the display would
            // pick up those of every station the scan passes.
            if (ta)
                UpdatePS();
            // TA without TP does not count, as in RDS that pair points to announcements on other
            // programmes.
            if (m_record.byTA && m_record.byTP)
                ++*pHits;
        }
        UpdatePTY();
        if (ta && (group == RDS_GROUP_2A || group == RDS_GROUP_2B))
            UpdateRT();
        const DWORD spent = GetTickCount() - readStart;
        // m_dwPeriod still holds the previous step's period, because RunStep stores the new one
        // after RdsTAProcess returns. A wake-up that is not a stop only shortens the pause.
        if ((spent < m_dwPeriod && !Sleep(m_dwPeriod - spent)) || Stopping()) {
            if (Stopping()) {
                NKDbgPrintfW(u"=====RDS TA break...\r\n");
                return FALSE;
            }
        }
    }
    return TRUE;
}

BOOL CRdsTask::RdsTAProcess() {
    // A cancel tick of zero means nothing was cancelled. After a cancel the search rests for
    // 900000 ms, which is 15 minutes.
    const DWORD cancel = m_radio.m_dwTACancelTick;
    if (cancel && GetTickCount() - cancel < kTACancelHoldMs)
        return FALSE;
    if (!m_dwScanFreq)
        m_dwScanFreq = m_radio.m_dwCurFreq / 100000 * 100000;
    const DWORD taEnd = m_radio.m_dwTAEndTick;
    // The scan stands still during an announcement and for a minute after it ended, so a follow-up
    // on the same station is caught.
    if (!m_radio.m_bTAActive && !(taEnd && GetTickCount() - taEnd < kTAStayMs))
        AdvanceScanFreq();
    BOOL newTune = FALSE;
    if (m_dwScanFreq != m_radio.m_dwCurFreq) {
        if (!m_radio.SetFrequency(m_dwScanFreq)) {
            NKDbgPrintfW(u"<%s> SetFrequency FAILED! %d\r\n", u"RdsTAProcess",
                         static_cast<int>(m_dwScanFreq));
            return FALSE;
        }
        SyncFrequency(); // the report of the new frequency came before its level
        newTune = TRUE;
        m_iReadFailures = 0;
        // Flags left from the station before must not start an announcement on this one.
        m_record.byTA = 0;
        m_record.byTP = 0;
        // A level of 24 is passed over and 25 is examined. TRUE keeps the fast period, so weak
        // channels are skipped quickly.
        if (static_cast<int>(m_radio.m_dwSignalLevel) < kTAMinimumLevel)
            return TRUE;
    }
    if (!m_radio.QueryQuality(newTune)) {
        NKDbgPrintfW(u"<%s> QueryQuality FAILED!\r\n", u"RdsTAProcess");
        return FALSE;
    }
    m_byQuality = m_radio.GetAnswers().quality;
    int decoded = 0, hits = 0;
    if (m_byQuality && !ReadTAGroups(&decoded, &hits))
        return FALSE;
    const BOOL flags = m_record.byTA && m_record.byTP;
    if (m_radio.m_bTAActive) {
        const BOOL goesOn = m_byQuality && flags && m_iReadFailures <= 10;
        // The flags may drop out briefly, so an announcement is not ended in its first 5 s
        // whatever they say.
        if (!goesOn && GetTickCount() - m_radio.m_dwTAStartTick > kTAMinimumMs)
            m_radio.m_pGui->Call([this] { m_radio.OnTAStatus(0); }, m_radio.m_hWake,
                                 [this] { return Stopping(); });
        return TRUE;
    }
    // Read again because the groups above took time, and the user may have cancelled meanwhile.
    const DWORD cancelNow = m_radio.m_dwTACancelTick;
    // One hit could be a misread group, so two are asked for, and the last record must still carry
    // both flags. Of five name groups with two hits the announcement starts, with one hit the scan
    // goes on.
    if (decoded >= 1 && m_byQuality && flags && hits >= 2 &&
        !(cancelNow && GetTickCount() - cancelNow < kTACancelHoldMs))
        m_radio.m_pGui->Call([this] { m_radio.OnTAStatus(1); }, m_radio.m_hWake,
                             [this] { return Stopping(); });
    return TRUE;
}

// Ten rounds without quality bring the score to 100, and a single good one sets it back to 0. The
// interval also chooses how CheckAF works: 3000 means a sweep of the whole list, 4000 or more one
// entry at a time. After a bad round it takes eleven good ones to leave the sweep.
void CRdsTask::ScoreReception(BOOL bQuality) {
    if (!bQuality) {
        m_iNoRdsScore = std::min(m_iNoRdsScore + 10, 100);
        m_iRdsRun = 0;
        m_dwAFInterval = 3000;
    } else {
        m_iRdsRun = std::min(m_iRdsRun + 1, 100);
        if (m_iRdsRun > 10)
            m_dwAFInterval = m_radio.m_dwSignalLevel < 60 ? 4000 : 10000;
        m_iNoRdsScore = 0;
    }
    if (m_radio.m_bDebugDisplay) {
        const DWORD pi = m_wCurPI, user = m_radio.m_dwUserPI;
        m_radio.m_pGui->Post([this, pi, user] {
            if (m_radio.m_pPanelMain)
                m_radio.m_pPanelMain->SetDebugPIData(pi, user);
        });
    }
}

void CRdsTask::FallBackToDatabase() {
    if ((m_wCurPI != kRdsNoPI && m_af.byFilled) || m_bAFFallbackRun || GetTickCount() - m_dwModeStart <= 2000)
        return;
    const DWORD freq = m_radio.m_dwCurFreq;
    NKDbgPrintfW(u"==>AF: AutoUpdateAFinfo [%d]\r\n", static_cast<int>(freq / 100000));
    // Set before the search, so a miss is not looked up again until the station changes or the
    // data is cleared.
    m_bAFFallbackRun = TRUE;
    std::lock_guard<std::mutex> hold(m_csDatabase);
    if (const RdsStationRecord* r = m_database.SearchByAF(freq)) {
        // The list is copied while the lock is held, because r points into the database.
        m_af = r->af;
        if (m_radio.m_dwUserPI)
            m_wCurPI = static_cast<WORD>(m_radio.m_dwUserPI);
        NKDbgPrintfW(u"==>AF: SearchDatabaseByAF %d, Num=%d\r\n", static_cast<int>(freq), m_af.byFilled);
    }
}

BOOL CRdsTask::RdsAFProcess() {
    if (!m_radio.QueryQuality(TRUE)) {
        NKDbgPrintfW(u"<%s> QueryQuality FAILED!\r\n", u"RdsAFProcess");
        return FALSE;
    }
    m_byQuality = m_radio.GetAnswers().quality;
    BOOL decoded = FALSE;
    int group = -1;
    if (m_byQuality && GetRDSData(&group) == 0) {
        decoded = TRUE;
        ShowGroup(group, TRUE);
        // Among the name groups 0A is the one that carries alternative frequencies, so the working
        // list is replaced on no other.
        if (group == RDS_GROUP_0A) {
            m_af = m_record.af;
            if (m_radio.m_bDebugDisplay) {
                std::array<BYTE, 27> list{};
                std::memcpy(list.data(), &m_af, sizeof m_af);
                m_radio.m_pGui->Post([this, list] {
                    if (m_radio.m_pPanelMain)
                        m_radio.m_pPanelMain->SetDebugAFList(list.data());
                });
            }
        }
        // The first PI decoded becomes the one followed. Later it changes only to the user's PI,
        // so a stray station's PI does not redirect the following.
        if (m_wCurPI == kRdsNoPI)
            m_wCurPI = m_record.wPI;
        else if (m_radio.m_dwUserPI == m_record.wPI)
            m_wCurPI = static_cast<WORD>(m_radio.m_dwUserPI);
    }
    // The order matters: the score sets the interval and the database may supply the list, and
    // CheckAF uses both.
    ScoreReception(m_byQuality != 0);
    FallBackToDatabase();
    CheckAF();
    return decoded;
}

// Measures the tuned channel and then one list entry (steady reception) or all of them, and jumps to a
// stronger one that carries the same PI.
BOOL CRdsTask::CheckAF() {
    if (m_wCurPI == kRdsNoPI || GetTickCount() - m_dwModeStart <= 2000 || m_af.byFilled < 2 ||
        GetTickCount() - m_dwLastAFCheck <= m_dwAFInterval)
        return FALSE;
    // Noted before measuring, so a failed attempt also waits out a full interval.
    m_dwLastAFCheck = GetTickCount();
    const DWORD freq = m_radio.m_dwCurFreq;
    if (!RdsInFMBand(freq))
        return FALSE;
    const int tuned = RdsChannelOf(freq);
    if (m_radio.DetectAFSignal(freq))
        KeepSignal(freq);
    const int filled = std::min<int>(m_af.byFilled, kRdsAFFilled);
    if (m_dwAFInterval >= 4000) {
        // Goes round the list: with five entries, index 4 is followed by 0. The remainder also
        // brings an index left from a longer list back into range.
        m_iAFNext = (m_iAFNext + 1) % filled;
        const int candidate = m_af.codes[m_iAFNext];
        if (!m_radio.DetectAFSignal(RdsFreqOfChannel(candidate)))
            return FALSE;
        KeepSignal(RdsFreqOfChannel(candidate));
        return candidate != tuned && TryAFSwitch(candidate, tuned);
    }
    return SweepAF(tuned);
}

// Measures first and compares afterwards, starting at the tuned entry: with four entries and the
// tuned one at index 2 the order is 2, 3, 0, 1. If it is not listed, the sweep starts at 0.
BOOL CRdsTask::SweepAF(int iTuned) {
    const int filled = std::min<int>(m_af.byFilled, kRdsAFFilled);
    int from = 0;
    for (int i = 0; i < filled; ++i)
        if (m_af.codes[i] == iTuned)
            from = i;
    for (int n = 0; n < filled; ++n) {
        const int code = m_af.codes[(from + n) % filled];
        // Ends the measuring only; the entries are still compared below by the values kept so far.
        if (!m_radio.DetectAFSignal(RdsFreqOfChannel(code)))
            break;
        KeepSignal(RdsFreqOfChannel(code));
        if (!Sleep(100)) {
            if (Stopping())
                return FALSE;
            break;
        }
    }
    // Goes by list order, not by strength: the first entry that passes TryAFSwitch is taken.
    for (int i = 0; i < filled; ++i) {
        if (Stopping())
            return FALSE;
        if (m_af.codes[i] != iTuned && TryAFSwitch(m_af.codes[i], iTuned))
            return TRUE;
    }
    return FALSE;
}

BOOL CRdsTask::TryAFSwitch(int iCandidate, int iTuned) {
    if (iCandidate > 205 || iTuned > 205 || iCandidate < 0 || iTuned < 0)
        return FALSE;
    const Channel& c = m_channels[iCandidate];
    const Channel& t = m_channels[iTuned];
    // After 100 good rounds a candidate must be more than 20 stronger: 55 against 40 wins before
    // that and loses after it. The levels are signed, so 0xFFF6 counts as -10.
    const int margin = m_iRdsRun >= 100 ? 20 : 0;
    if (!c.values[7] || static_cast<int16_t>(c.values[1]) - static_cast<int16_t>(t.values[1]) <= margin)
        return FALSE;
    // A channel known to carry another PI is skipped, unless reception has been bad long enough to
    // bring the score to 100. Zero means unknown and is tried.
    if (c.pi && c.pi != m_wCurPI && m_iNoRdsScore < 100)
        return FALSE;
    const DWORD candidateFreq = RdsFreqOfChannel(iCandidate), tunedFreq = RdsFreqOfChannel(iTuned);
    // The candidate's groups are its own: decoded as its frequency, and the tuned station's record kept.
    const RdsStationRecord kept = m_record;
    m_radio.CheckAF(candidateFreq);
    m_dwReadFreq = candidateFreq;
    // The excursion is kept to two reads while the tuned station still has quality and may take
    // five when it has none.
    const WORD pi = CheckPI(candidateFreq, m_byQuality ? 2 : 5);
    // Reset at once, or later groups of the tuned station would be filed under the candidate.
    m_dwReadFreq = 0;
    if (pi == m_wCurPI) {
        NKDbgPrintfW(u"==>AF Search: jump %d\r\n", static_cast<int>(candidateFreq));
        m_radio.JumpAF(candidateFreq);
        m_radio.m_pGui->Post([this, tunedFreq, candidateFreq] {
            CPanelRadioList* list = m_radio.m_pPanelList;
            // Runs on the GUI thread. A favourite passes its mark on to the new frequency, unless
            // that has it already.
            if (list && list->IsFavorite(tunedFreq) && !list->IsFavorite(candidateFreq))
                SendRadioCommand(RADIO_CMD_ADD_FAVORITE, static_cast<int>(candidateFreq));
        });
        return TRUE;
    }
    NKDbgPrintfW(u"==>AF Search: return back %d\r\n", static_cast<int>(tunedFreq));
    m_record = kept;
    m_radio.JumpAF(tunedFreq);
    return FALSE;
}
