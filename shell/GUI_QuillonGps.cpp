// The GPS time-sync thread: sets the clock once from the first valid fix and reports the GPS speed.
#include <climits>
#include <cmath>
#include <cstring>

#include "GUI_Quillon.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/GpsApi.h"

namespace {

constexpr DWORD kGpsStartDelayMs = 8000;
constexpr DWORD kGpsPollMs = 1000;
constexpr DWORD kPowerStateOn = 1;
// Counted in successful position reads, not seconds. While no sync has succeeded, one is tried
// when the read count is a multiple of 15 and that read has a fix.
constexpr int kTimeSyncEvery = 15;
// Knots to the speed unit the vehicle-speed handler takes.
constexpr double kSpeedFactor = 3.704;

struct GpsTime {
    SHORT year, month, day, hour, minute;
    double seconds;
    bool valid;
};

// Copies each field with memcpy because the record is a plain byte array, with no alignment
// promised for wider types. Seconds start at offset 12, so bytes 10 and 11 are skipped. The ranges
// are left to IsSettableGpsTime.
GpsTime DecodeTime(const BYTE* record) {
    GpsTime t = {};
    std::memcpy(&t.year, record + 0, 2);
    std::memcpy(&t.month, record + 2, 2);
    std::memcpy(&t.day, record + 4, 2);
    std::memcpy(&t.hour, record + 6, 2);
    std::memcpy(&t.minute, record + 8, 2);
    std::memcpy(&t.seconds, record + 12, sizeof t.seconds);
    t.valid = record[kGpsValidOffset] != 0;
    return t;
}

} // namespace

DWORD WINAPI GpsTimeSyncThreadProc(LPVOID lpParameter) {
    static_cast<CGUI_Quillon*>(lpParameter)->GpsTimeSync();
    return 0;
}

// INVALID_HANDLE_VALUE in m_hGpsThread stands for "no thread". A stop blocks until the thread has
// ended, so it must not be called from the GPS thread itself.
void CGUI_Quillon::EnableGpsThread(BOOL bRun) {
    if (!m_hGpsStopEvent || m_hGpsStopEvent == INVALID_HANDLE_VALUE)
        return;
    if (bRun) {
        if (m_hGpsThread != INVALID_HANDLE_VALUE) {
            // The thread exists already: the event just ends its current wait so that it looks at
            // m_idPowerState again. With the power state off that wait is INFINITE.
            SetEvent(m_hGpsStopEvent);
            return;
        }
        // Set before CreateThread, because the new thread may test it at once and would quit on
        // FALSE.
        m_bGpsThreadRun = TRUE;
        HANDLE thread = CreateThread(nullptr, 0, GpsTimeSyncThreadProc, this, 0, nullptr);
        if (!thread) {
            m_bGpsThreadRun = FALSE;
            return;
        }
        CeSetThreadPriority(thread, kGpsThreadPriority);
        m_hGpsThread = thread;
        return;
    }
    if (m_hGpsThread == INVALID_HANDLE_VALUE)
        return;
    // The flag must fall before the event is set. The other way round, the thread could use up the
    // auto-reset event, still read TRUE and wait again, and the INFINITE wait below might not
    // return.
    m_bGpsThreadRun = FALSE;
    SetEvent(m_hGpsStopEvent);
    WaitForSingleObject(m_hGpsThread, INFINITE);
    CloseHandle(m_hGpsThread);
    m_hGpsThread = INVALID_HANDLE_VALUE;
    // Sent after the thread has ended, so none of its speed messages can follow this zero.
    PostMessage(m_hWnd, WM_MSG_VEHICLE_SPEED, 0, 0);
}

// TRUE while the thread is still wanted after the wait.
BOOL CGUI_Quillon::WaitGpsStop(DWORD dwTimeoutMs) {
    // The wait's result is not needed: timeout and event both lead to the flag, which alone
    // decides.
    WaitForSingleObject(m_hGpsStopEvent, dwTimeoutMs);
    return m_bGpsThreadRun;
}

void CGUI_Quillon::GpsTimeSync() {
    // The receiver needs a while after power-up; a stop request ends the wait early.
    if (!WaitGpsStop(kGpsStartDelayMs) || !StartGpsApi())
        return;
    while (WaitGpsStop(m_idPowerState == kPowerStateOn ? kGpsPollMs : INFINITE)) {
        if (m_idPowerState != kPowerStateOn)
            continue;
        BYTE position[kGpsRecordSize] = {};
        if (!GpsGetPosition(position))
            continue;
        bool fix = position[kGpsValidOffset] != 0;
        // The read count also grows on reads without a fix. If read 0 has none, the next try is at
        // read 15; one successful sync ends the tries.
        if (fix && m_nGpsTimeSyncCount == 0 && m_nGpsReadCount % kTimeSyncEvery == 0 &&
            m_pAppConfig->GetData().bTimeAutoAdjust)
            SyncTimeFromGps();
        if (fix)
            PostGpsSpeed(GpsGetGroundSpeed());
        ++m_nGpsReadCount;
    }
    StopGpsApi();
}

// A failed query (-1.0), a negative or a non-finite speed is no speed at all.
void CGUI_Quillon::PostGpsSpeed(double speed) {
    // Checked before the cast, since converting a double that does not fit the integer type is
    // undefined. The cast drops the fraction: 10 knots give 37.04 and post 37.
    if (!std::isfinite(speed) || speed < 0 || speed * kSpeedFactor > INT_MAX)
        return;
    PostMessage(m_hWnd, WM_MSG_VEHICLE_SPEED, static_cast<WPARAM>(speed * kSpeedFactor), 0);
}

namespace {

BOOL IsSettableGpsTime(const SYSTEMTIME& st, double seconds) {
    static const WORD kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= 60)
        return FALSE;
    // Negative fields have become large WORDs by now (-1 is 65535), so the upper limits refuse
    // them too. The month check also keeps the kDays index in range.
    if (st.wYear < 1980 || st.wYear > 2099 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wHour > 23 || st.wMinute > 59)
        return FALSE;
    BOOL leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
    WORD days = st.wMonth == 2 && !leap ? 28 : kDays[st.wMonth - 1];
    return st.wDay <= days;
}

} // namespace

void CGUI_Quillon::SyncTimeFromGps() {
    BYTE record[kGpsRecordSize] = {};
    if (!GpsGetUTC(record))
        return;
    GpsTime t = DecodeTime(record);
    if (!t.valid)
        return;
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(t.year);
    st.wMonth = static_cast<WORD>(t.month);
    st.wDay = static_cast<WORD>(t.day);
    st.wHour = static_cast<WORD>(t.hour);
    st.wMinute = static_cast<WORD>(t.minute);
    // A time out of range is refused here and a refused one is not counted: a later fix tries again.
    if (!IsSettableGpsTime(st, t.seconds)) {
        NKDbgPrintfW(u" #### TimeSync refused: %d-%d-%d %d:%d\r\n", t.year, t.month, t.day, t.hour, t.minute);
        return;
    }
    // Splits the seconds by truncation: 12.75 becomes 12 s and 750 ms.
    st.wSecond = static_cast<WORD>(static_cast<int>(t.seconds));
    st.wMilliseconds = static_cast<WORD>(static_cast<int>((t.seconds - static_cast<int>(t.seconds)) * 1000));
    if (!SetSystemTime(&st)) {
        NKDbgPrintfW(u" #### TimeSync SetSystemTime failed\r\n");
        return;
    }
    ++m_nGpsTimeSyncCount;
    NKDbgPrintfW(u" #### TimeSynced SetSystemTime: %u-%u-%u %u:%u:%u\r\n", st.wYear, st.wMonth, st.wDay,
                 st.wHour, st.wMinute, st.wSecond);
}
