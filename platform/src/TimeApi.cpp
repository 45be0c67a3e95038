// Tick counts, wall time, time zones and file times.
#include <chrono>

#include "ClockState.h"
#include "SystemTime.h"
#include "TimeZone.h"
#include "velmora/Clock.h"
#include "winbase.h"

using velmora::Clock;
using velmora::ClockState;
using velmora::SystemTime;
using velmora::TimeZone;

namespace {

// Joins the halves unsigned, so the low half is not sign-extended. A value with its top bit set
// comes out negative, which the local-time conversions below test for.
int64_t FromFt(const FILETIME& ft) {
    return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME ToFt(int64_t v) {
    auto u = static_cast<uint64_t>(v);
    return FILETIME{static_cast<DWORD>(u), static_cast<DWORD>(u >> 32)};
}

BOOL Invalid() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

// Cut to 32 bits, so it wraps to 0 after 2^32 ms, about 49.7 days. Unsigned differences between
// two readings stay right across one wrap.
DWORD GetTickCount() {
    return static_cast<DWORD>(Clock::NowMs());
}

DWORD timeGetTime() {
    return static_cast<DWORD>(Clock::NowMs());
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
    if (!lpFrequency)
        return Invalid();
    lpFrequency->QuadPart = 1000000; // microseconds
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
    if (!lpPerformanceCount)
        return Invalid();
    // Under a manual clock the counter has to move with it, or the two would drift apart.
    // Milliseconds are scaled to the reported frequency: 5 ms reads as 5000.
    if (Clock::IsManual()) {
        lpPerformanceCount->QuadPart = static_cast<LONGLONG>(Clock::NowMs() * 1000);
    } else {
        // The steady clock never runs backwards and is not affected by changes to the wall time.
        lpPerformanceCount->QuadPart = std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count();
    }
    return TRUE;
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    SystemTime::FromFileTime(SystemTime::NowUtc(), lpSystemTime);
}

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
    *lpSystemTimeAsFileTime = ToFt(SystemTime::NowUtc());
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    // The time is read once, so that the bias and the shifted time belong to the same instant. The
    // bias is UTC minus local in minutes: an hour east of UTC it is -60, and subtracting it adds
    // the hour.
    int64_t utc = SystemTime::NowUtc();
    SystemTime::FromFileTime(utc - TimeZone::BiasAt(TimeZone::InForce(), utc) * SystemTime::kPerMinute,
                             lpSystemTime);
}

BOOL SetSystemTime(const SYSTEMTIME* lpSystemTime) {
    int64_t utc;
    // The null test must come first, since ToFileTime gets the dereferenced pointer. The clock is
    // set only after the conversion has succeeded.
    if (!lpSystemTime || !SystemTime::ToFileTime(*lpSystemTime, &utc))
        return Invalid();
    SystemTime::SetNowUtc(utc);
    return TRUE;
}

BOOL SetLocalTime(const SYSTEMTIME* lpSystemTime) {
    int64_t local;
    if (!lpSystemTime || !SystemTime::ToFileTime(*lpSystemTime, &local))
        return Invalid();
    // The bias depends on the date being set, not on today's, so LocalToUtc gets the new local
    // time together with the zone's rules.
    SystemTime::SetNowUtc(TimeZone::LocalToUtc(TimeZone::InForce(), local));
    return TRUE;
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation) {
    if (!lpTimeZoneInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    *lpTimeZoneInformation = TimeZone::Current();
    DWORD id = TIME_ZONE_ID_UNKNOWN;
    // The id is judged by the zone in force, whose changeover months are cleared while daylight
    // time is off. The caller's structure holds the zone with its rules intact, which is why the
    // test below reads the months from there.
    TimeZone::BiasAt(TimeZone::InForce(), SystemTime::NowUtc(), &id);
    // A zone with daylight rules is in its standard time while daylight time is switched off.
    if (id == TIME_ZONE_ID_UNKNOWN && lpTimeZoneInformation->DaylightDate.wMonth &&
        lpTimeZoneInformation->StandardDate.wMonth)
        id = TIME_ZONE_ID_STANDARD;
    return id;
}

BOOL SetTimeZoneInformation(const TIME_ZONE_INFORMATION* lpTimeZoneInformation) {
    if (!lpTimeZoneInformation)
        return Invalid();
    // The unit's clock runs in local time: the local time stays and UTC moves with the new zone.
    int64_t utc = SystemTime::NowUtc();
    // Local time under the old zone, which must be taken before the zone is replaced. At 12:00 UTC
    // with a bias of -60 it is 13:00; a new zone with a bias of 300 then puts UTC at 18:00.
    int64_t local = utc - TimeZone::BiasAt(TimeZone::InForce(), utc) * SystemTime::kPerMinute;
    TIME_ZONE_INFORMATION tz = *lpTimeZoneInformation;
    // Ends both 32-character names, whatever the caller left in them; the caller's own structure
    // is const and stays as it was.
    tz.StandardName[31] = tz.DaylightName[31] = 0;
    // InForce() still describes the old zone at this point, so the daylight switch is applied to
    // the new one through AsFollowed. Zone and clock offset are handed over in one call.
    ClockState::SetZoneAndOffset(
        tz, SystemTime::OffsetFor(TimeZone::LocalToUtc(TimeZone::AsFollowed(tz), local)));
    return TRUE;
}

// The result goes through a local variable, so the caller's FILETIME is untouched when the
// conversion fails.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
    int64_t ft;
    if (!lpSystemTime || !lpFileTime || !SystemTime::ToFileTime(*lpSystemTime, &ft))
        return Invalid();
    *lpFileTime = ToFt(ft);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
    if (!lpFileTime || !lpSystemTime || !SystemTime::FromFileTime(FromFt(*lpFileTime), lpSystemTime))
        return Invalid();
    return TRUE;
}

// Both directions use the bias in force now, as the unit does, not the one at that time.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
    if (!lpFileTime || !lpLocalFileTime)
        return Invalid();
    int64_t bias = TimeZone::BiasAt(TimeZone::InForce(), SystemTime::NowUtc());
    int64_t local = FromFt(*lpFileTime) - bias * SystemTime::kPerMinute;
    // Refuses times with the top bit set and times the shift would take below zero: with a bias of
    // 60, a file time of 30 minutes would become -30 minutes.
    if (FromFt(*lpFileTime) < 0 || local < 0)
        return Invalid();
    *lpLocalFileTime = ToFt(local);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
    if (!lpLocalFileTime || !lpFileTime)
        return Invalid();
    int64_t bias = TimeZone::BiasAt(TimeZone::InForce(), SystemTime::NowUtc());
    // The opposite sign of FileTimeToLocalFileTime: with a bias of 300, 07:00 local gives 12:00
    // UTC. A round trip is exact as long as the bias does not change between the two calls.
    int64_t utc = FromFt(*lpLocalFileTime) + bias * SystemTime::kPerMinute;
    if (FromFt(*lpLocalFileTime) < 0 || utc < 0)
        return Invalid();
    *lpFileTime = ToFt(utc);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
    // Compared unsigned, so values with the top bit set sort as the latest times instead of as
    // negative ones. Both pointers must be valid.
    auto a = static_cast<uint64_t>(FromFt(*lpFileTime1)), b = static_cast<uint64_t>(FromFt(*lpFileTime2));
    return a < b ? -1 : a > b ? 1 : 0;
}
