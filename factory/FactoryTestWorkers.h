// The factory menu's two workers: the touch recalibration, which asks the touch driver through its two
// named events and counts down on the way, and the system monitor, which samples the processors' load
// every 100 ms while it is switched on and reports memory and store figures once ten samples are in.
// The workers never touch the page's controls: what they have to show waits here until the GUI thread
// takes it. Both stop, and are waited for, when the workers go.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "MonitorSeries.h"
#include "SystemFigureSource.h"
#include "windows.h"

class CFactoryTestWorkers {
public:
    static constexpr DWORD kMonitorPeriodMs = 100;
    static constexpr DWORD kCountdownStepMs = 1000;
    static constexpr DWORD kFeedbackWaitMs = 10000;
    static constexpr DWORD kCalibrationOk = 5;
    static constexpr const WCHAR* kRequestEventName = u"RESET_TOUCH_EVENT_NAME";
    static constexpr const WCHAR* kFeedbackEventName = u"RESET_TOUCH_FEEDBACK_EVENT_NAME";

    // What the workers left for the page since it last looked.
    struct Report {
        BOOL bStatus = FALSE; // the TP status label has a new text
        std::u16string status;
        BOOL bRunEnded = FALSE; // a recalibration run ended: release the TP row
        BOOL bFigures = FALSE;  // the monitor row has new figures
        std::u16string figures;
    };

    explicit CFactoryTestWorkers(ISystemFigureSource* pFigures = nullptr);
    ~CFactoryTestWorkers();

    // Creates the events and threads, recalibration first; at the first that fails logs it (with who)
    // and creates no more.
    BOOL Start(const WCHAR* who);
    // Ends both workers and waits for them; a run under way ends without a result.
    void Stop();

    // Every recalibration object exists.
    BOOL CanRecalibrate() const;
    // Starts a run unless one is under way or an object is missing.
    BOOL StartRecalibration();
    BOOL IsCalibrating() const { return m_bCalibrating; }

    BOOL HasMonitor() const { return m_hCpuMonitorEvent && m_hMonitorThread; }
    void SwitchMonitor(BOOL bOn);
    BOOL IsMonitorRunning() const { return m_bMonitorRunning; }

    Report Take();

private:
    static DWORD WINAPI RecalibrateThread(LPVOID pParam);
    static DWORD WINAPI MonitorThread(LPVOID pParam);
    void Recalibrate();
    void RunRecalibration();
    void Monitor();
    void Sample(CMonitorSeries& series, MEMORYSTATUS& memory, STORE_INFORMATION& store);
    // Waits ms on the stop event; FALSE when the workers stop.
    BOOL Pause(DWORD ms);
    void ShowStatus(const std::u16string& text, BOOL bRunEnded);
    void ShowFigures(const std::u16string& text);

    ISystemFigureSource* m_pFigures;
    HANDLE m_hStop = nullptr;
    HANDLE m_hResetTouchEvent = nullptr, m_hResetTouchFeedbackEvent = nullptr, m_hResetTouchStart = nullptr;
    HANDLE m_hRecalibrateThread = nullptr;
    HANDLE m_hCpuMonitorEvent = nullptr, m_hMonitorThread = nullptr;
    std::atomic<BOOL> m_bCalibrating{FALSE};
    std::atomic<BOOL> m_bMonitorRunning{FALSE};
    std::atomic<DWORD> m_dwMonitorPeriod{INFINITE};
    std::mutex m_mutex;
    Report m_report;
};
