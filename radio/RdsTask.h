// The RDS task of the radio controller: a thread that reads RDS groups through the controller's
// queries and, by the settings and the current source, searches the FM band for a traffic
// announcement, follows the tuned station's alternative frequencies, or only reads its name, text and
// programme type. What it shows and the announcements it starts and ends run on the GUI thread. Every
// time it keeps is on the program clock, and it sleeps only on the controller's wake-up event.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "radio/RdsDatabase.h"
#include "radio/RdsGroupCodec.h"

class CPanelRadioWrapper;

class CRdsTask {
public:
    enum Mode { kIdle = 0, kTASearch = 1, kAF = 2, kPlain = 3 };
    // What the thread waits for, for tests that move the manual clock only when it is parked.
    enum WaitKind { kStopped, kRunning, kSleeping, kAwaitingAnswer };
    struct WaitState {
        uint32_t seq; // changes with every wait begun or ended
        WaitKind kind;
        uint64_t deadlineMs; // UINT64_MAX: none
    };

    static constexpr DWORD kStartDelayMs = 10000;
    static constexpr DWORD kCommandQuietMs = 2000;
    static constexpr DWORD kSourceQuietMs = 3000;
    static constexpr DWORD kFastCycleMs = 70;
    static constexpr DWORD kTASlowCycleMs = 2000;
    static constexpr DWORD kAFSlowCycleMs = 200;
    static constexpr DWORD kAFBusyCycleMs = 500;
    static constexpr DWORD kPlainSlowCycleMs = 500;
    static constexpr DWORD kIdleCycleMs = 1000;
    static constexpr DWORD kTACancelHoldMs = 900000;
    static constexpr DWORD kTAStayMs = 60000;
    static constexpr DWORD kTAMinimumMs = 5000;
    static constexpr int kTAMinimumLevel = 25;

    explicit CRdsTask(CPanelRadioWrapper& radio);

    static DWORD WINAPI RdsThreadProc(LPVOID pParam);
    void RdsProcess();
    void SetStartTick(DWORD dwTick) { m_dwTaskStart = dwTick; }

    // The database is the task's while it runs; the GUI thread saves and loads it under this lock.
    std::mutex& DatabaseLock() { return m_csDatabase; }
    CRdsDatabase& Database() { return m_database; }

    Mode GetMode() const { return m_mode; }
    WaitState GetWaitState() const;
    DWORD GetScanFreq() const { return m_dwScanFreq; }
    WORD GetCurrentPI() const { return m_wCurPI; }

    // Used by the controller's queries: the thread's wait of that kind.
    DWORD Wait(WaitKind kind, HANDLE h, DWORD ms);
    // Sleeps on the wake-up event; false when woken or told to stop.
    BOOL Sleep(DWORD ms);

private:
    struct Channel {
        WORD pi;
        WORD values[8]; // [1] the level (signed), [7] non-zero when the measurement counts
    };

    void SetWaitKind(WaitKind kind);
    BOOL Allowed() const;
    Mode Choose() const;
    void Enter(Mode mode);
    void ClearRdsData();
    void ForgetStation();
    void RecoverTA(const WCHAR* pWhy);
    void AcknowledgeQuit();
    void SyncFrequency();
    DWORD RunStep(Mode mode);
    BOOL Distracted() const;
    BOOL Stopping() const;

    // reading
    int GetRDSData(int* pGroup);
    void UpdateRDSDatabase();
    void ShowGroup(int group, BOOL bNameAndText);
    void UpdatePS();
    void UpdateRT();
    void UpdatePTY();
    WORD CheckPI(DWORD dwFreq, int iTries);
    void KeepSignal(DWORD dwFreq);

    // modes
    BOOL RdsCommonProcess();
    BOOL RdsTAProcess();
    void AdvanceScanFreq();
    BOOL ReadTAGroups(int* pDecoded, int* pHits);
    BOOL RdsAFProcess();
    void ScoreReception(BOOL bQuality);
    void FallBackToDatabase();
    BOOL CheckAF();
    BOOL SweepAF(int iTuned);
    BOOL TryAFSwitch(int iCandidate, int iTuned);

    CPanelRadioWrapper& m_radio;
    std::atomic<Mode> m_mode{kIdle};
    DWORD m_dwTaskStart = 0;
    DWORD m_dwModeStart = 0;
    DWORD m_dwPeriod = kIdleCycleMs;
    DWORD m_dwEpoch = 0;
    BOOL m_bTAFirstCycle = FALSE;
    // the station
    RdsStationRecord m_record{};
    RdsAFBlock m_af{};      // the AF mode's working copy
    DWORD m_dwReadFreq = 0; // where the groups read come from, when not the tuned frequency
    BYTE m_byQuality = 0;
    CRdsPSRepeat m_psRepeat;
    std::atomic<WORD> m_wCurPI{kRdsNoPI};
    Channel m_channels[256] = {};
    // TA search
    std::atomic<DWORD> m_dwScanFreq{0};
    int m_iReadFailures = 0;
    // AF following
    int m_iNoRdsScore = 0;
    int m_iRdsRun = 0;
    DWORD m_dwAFInterval = 3000;
    DWORD m_dwLastAFCheck = 0;
    BOOL m_bAFFallbackRun = FALSE;
    int m_iAFNext = 0;
    // the database
    std::mutex m_csDatabase;
    CRdsDatabase m_database;
    // waits
    mutable std::mutex m_csWait;
    WaitState m_wait{0, kStopped, UINT64_MAX};
};
