/*
 * Runs two background threads whose results the GUI thread collects through Take. Each thread
 * sleeps on the shared stop event and its own start event, with stop placed first so that it wins
 * when both are signalled. StartRecalibration and SwitchMonitor set a flag and then signal; the
 * threads answer through ShowStatus and ShowFigures, which fill one report under the mutex. Stop
 * signals, waits, and only then closes the handles the threads wait on.
 */
#include "FactoryTestWorkers.h"

#include <algorithm>

namespace {

// Folds both failure values into null, so a plain null test is enough for the handles here.
HANDLE Valid(HANDLE h) {
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void Close(HANDLE& h) {
    if (h)
        CloseHandle(h);
    h = nullptr;
}

// In KB: 0 when free exceeds total, where the unsigned subtraction would wrap, and capped to fit
// an int. 8192 bytes with 2048 free give 6.
int Kilobytes(SIZE_T total, SIZE_T free) {
    const unsigned long long used = total > free ? (total - free) / 1024 : 0;
    return static_cast<int>(std::min<unsigned long long>(used, 0x7FFFFFFF));
}

} // namespace

CFactoryTestWorkers::CFactoryTestWorkers(ISystemFigureSource* pFigures)
    : m_pFigures(pFigures ? pFigures : &ISystemFigureSource::Platform()) {}

CFactoryTestWorkers::~CFactoryTestWorkers() {
    Stop();
}

BOOL CFactoryTestWorkers::Start(const WCHAR* who) {
    auto failed = [who](const WCHAR* what) {
        NKDbgPrintfW(u"ERR:[%s]: %s failed.\r\n", who, what);
        return FALSE;
    };
    // Manual reset: one SetEvent has to end both threads and any later wait. The other events are
    // auto-reset, so a signal is used up by the wait it wakes.
    m_hStop = Valid(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    if (!m_hStop)
        return failed(u"CreateEvent[stop]");
    if (!(m_hResetTouchEvent = Valid(CreateEvent(nullptr, FALSE, FALSE, kRequestEventName))))
        return failed(u"CreateEvent[RESET_TOUCH_EVENT_NAME]");
    if (!(m_hResetTouchFeedbackEvent = Valid(CreateEvent(nullptr, FALSE, FALSE, kFeedbackEventName))))
        return failed(u"CreateEvent[RESET_TOUCH_FEEDBACK_EVENT_NAME]");
    if (!(m_hResetTouchStart = Valid(CreateEvent(nullptr, FALSE, FALSE, nullptr))))
        return failed(u"CreateEvent[m_hResetTouchStart]");
    // The thread copies m_hStop and m_hResetTouchStart as it begins, so both must exist before it
    // does; the same holds for m_hCpuMonitorEvent and the monitor thread.
    if (!(m_hRecalibrateThread = Valid(CreateThread(nullptr, 0, RecalibrateThread, this, 0, nullptr))))
        return failed(u"CreateThread[TPAutoRecalibrateThread]");
    if (!(m_hCpuMonitorEvent = Valid(CreateEvent(nullptr, FALSE, FALSE, nullptr))))
        return failed(u"CreateEvent[m_hCpuMonitorEvent]");
    if (!(m_hMonitorThread = Valid(CreateThread(nullptr, 0, MonitorThread, this, 0, nullptr))))
        return failed(u"CreateThread[SystemMonitorThread]");
    return TRUE;
}

// Also clears up after a Start that failed halfway: null handles are skipped, and no thread can
// exist without the stop event, which is created first. Must not run on a worker, which would wait
// for itself.
void CFactoryTestWorkers::Stop() {
    if (m_hStop)
        SetEvent(m_hStop);
    for (HANDLE* thread : {&m_hRecalibrateThread, &m_hMonitorThread}) {
        if (*thread)
            WaitForSingleObject(*thread, INFINITE);
        Close(*thread);
    }
    for (HANDLE* event : {&m_hResetTouchEvent, &m_hResetTouchFeedbackEvent, &m_hResetTouchStart,
                          &m_hCpuMonitorEvent, &m_hStop})
        Close(*event);
}

BOOL CFactoryTestWorkers::CanRecalibrate() const {
    return m_hResetTouchEvent && m_hResetTouchFeedbackEvent && m_hResetTouchStart && m_hRecalibrateThread;
}

BOOL CFactoryTestWorkers::StartRecalibration() {
    if (m_bCalibrating || !CanRecalibrate())
        return FALSE;
    m_bCalibrating = TRUE;
    SetEvent(m_hResetTouchStart);
    return TRUE;
}

void CFactoryTestWorkers::SwitchMonitor(BOOL bOn) {
    // Flag and period are stored before the signal, so the woken thread reads the new values. The
    // signal also cuts short a running interval, so switching off need not wait for its end.
    m_bMonitorRunning = bOn;
    m_dwMonitorPeriod = bOn ? kMonitorPeriodMs : INFINITE;
    if (m_hCpuMonitorEvent)
        SetEvent(m_hCpuMonitorEvent);
}

CFactoryTestWorkers::Report CFactoryTestWorkers::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    Report report = std::move(m_report);
    // The move leaves the flags as they were, so without this reset they would be delivered again.
    m_report = Report{};
    return report;
}

void CFactoryTestWorkers::ShowStatus(const std::u16string& text, BOOL bRunEnded) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_report.bStatus = TRUE;
    m_report.status = text;
    // Sticky until Take: a later text may replace an unread one, but the end of a run must not get
    // lost with it.
    m_report.bRunEnded = m_report.bRunEnded || bRunEnded;
}

void CFactoryTestWorkers::ShowFigures(const std::u16string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_report.bFigures = TRUE;
    m_report.figures = text;
}

BOOL CFactoryTestWorkers::Pause(DWORD ms) {
    return WaitForSingleObject(m_hStop, ms) == WAIT_TIMEOUT;
}

DWORD WINAPI CFactoryTestWorkers::RecalibrateThread(LPVOID pParam) {
    static_cast<CFactoryTestWorkers*>(pParam)->Recalibrate();
    return 0;
}

void CFactoryTestWorkers::Recalibrate() {
    const HANDLE waits[2] = {m_hStop, m_hResetTouchStart};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        RunRecalibration();
}

void CFactoryTestWorkers::RunRecalibration() {
    // Each step waits first, so 5 appears after 1 s and 1 after 5 s; the extra pause below puts
    // the request at 6 s.
    for (int left = 5; left >= 1; --left) {
        if (!Pause(kCountdownStepMs))
            return;
        ShowStatus(velmora::FormatWideV(u"在校正完成前，请勿触碰屏幕 %ds", left), FALSE);
    }
    if (!Pause(kCountdownStepMs))
        return;
    ShowStatus(u"校正中...请勿触碰屏幕", FALSE);
    // An answer that came after an earlier run gave up is not this run's.
    ResetEvent(m_hResetTouchFeedbackEvent);
    SetEvent(m_hResetTouchEvent);
    NKDbgPrintfW(u"MSG:[TPAutoRecalibrateThread]: SetEvent[RESET_TOUCH_EVENT_NAME]\r\n");
    const HANDLE waits[2] = {m_hStop, m_hResetTouchFeedbackEvent};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kFeedbackWaitMs);
    if (woke == WAIT_OBJECT_0)
        return;
    // Stays when the wait times out or fails. An answer replaces it, its code read from the data
    // attached to the event.
    std::u16string result = u"超时，整机校准失败";
    if (woke == WAIT_OBJECT_0 + 1) {
        const DWORD code = GetEventData(m_hResetTouchFeedbackEvent);
        result =
            code == kCalibrationOk ? u"整机校准完毕" : velmora::FormatWideV(u"整机校准失败 错误代码%d", code);
    }
    NKDbgPrintfW(u"MSG:[TPAutoRecalibrateThread]: %s\r\n", result.c_str());
    ShowStatus(result, TRUE);
    // Cleared last: whoever sees the run over finds its result already in the report.
    m_bCalibrating = FALSE;
}

DWORD WINAPI CFactoryTestWorkers::MonitorThread(LPVOID pParam) {
    static_cast<CFactoryTestWorkers*>(pParam)->Monitor();
    return 0;
}

void CFactoryTestWorkers::Monitor() {
    CMonitorSeries series;
    MEMORYSTATUS memory{};
    STORE_INFORMATION store{};
    const HANDLE waits[2] = {m_hStop, m_hCpuMonitorEvent};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        NKDbgPrintfW(u"MSG:CPU Monitor Start\r\n");
        while (m_bMonitorRunning) {
            const DWORD t0 = m_pFigures->TickCount(), i0 = m_pFigures->IdleTime();
            if (WaitForMultipleObjects(2, waits, FALSE, m_dwMonitorPeriod) == WAIT_OBJECT_0)
                return;
            const DWORD t1 = m_pFigures->TickCount(), i1 = m_pFigures->IdleTime();
            // Switching off ended the wait early, so this interval is dropped and the thread
            // returns to the outer wait.
            if (!m_bMonitorRunning)
                break;
            if (series.Add(t0, i0, t1, i1))
                Sample(series, memory, store);
        }
    }
}

void CFactoryTestWorkers::Sample(CMonitorSeries& series, MEMORYSTATUS& memory, STORE_INFORMATION& store) {
    memory.dwLength = sizeof(memory);
    m_pFigures->MemoryStatus(&memory);
    // Zeroed sizes make Kilobytes give 0 instead of repeating the previous sample's figure.
    if (!m_pFigures->StoreInformation(&store))
        store = STORE_INFORMATION{};
    const int load = series.Load(), memLoad = static_cast<int>(std::min<DWORD>(memory.dwMemoryLoad, 100));
    const int user = Kilobytes(memory.dwTotalPhys, memory.dwAvailPhys);
    const int system = Kilobytes(store.dwStoreSize, store.dwFreeSize);
    NKDbgPrintfW(u"CPU:%3d%% MEM:%3d%% User used:%6dKB System used:%4dKB\r\n", load, memLoad, user, system);
    std::u16string text = velmora::FormatWideV(u"CPU:%3d%% 内存:%3d%% User used:%6dKB System used:%4dKB",
                                               load, memLoad, user, system);
    if (text.size() > 64)
        text.resize(64);
    ShowFigures(text);
}
