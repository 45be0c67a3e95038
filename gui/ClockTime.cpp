/*
 * Works on its arguments alone: an angle is the seconds into a hand's turn divided by its seconds
 * per degree, and a step changes one field of the caller's record.
 */
#include "ClockTime.h"

float CClockTime::HourAngle(const SYSTEMTIME& t) {
    // Twelve hours are 43200 s, or 120 s per degree: 15:30:00 gives 12600 s and -105.
    return -static_cast<float>(((t.wHour % 12) * 60 + t.wMinute) * 60 + t.wSecond) / 120.0f;
}

float CClockTime::MinuteAngle(const SYSTEMTIME& t) {
    return -static_cast<float>(t.wMinute * 60 + t.wSecond) / 10.0f;
}

float CClockTime::SecondAngle(const SYSTEMTIME& t) {
    return -6.0f * static_cast<float>(t.wSecond);
}

namespace {

WORD Wrap(WORD value, int period, BOOL bUp) {
    // Held as int so that 0 stepped down is -1, which then wraps to period - 1.
    int v = bUp ? value + 1 : value - 1;
    if (v >= period)
        v = 0;
    if (v < 0)
        v = period - 1;
    return static_cast<WORD>(v);
}

} // namespace

void CClockTime::Step(SYSTEMTIME* pTime, int field, BOOL bUp) {
    switch (field) {
    case kSeconds:
        pTime->wSecond = Wrap(pTime->wSecond, 60, bUp);
        break;
    case kMinutes:
        pTime->wMinute = Wrap(pTime->wMinute, 60, bUp);
        break;
    case kHours:
        pTime->wHour = Wrap(pTime->wHour, 24, bUp);
        break;
    default:
        break;
    }
}

void CClockTime::FormatHour(WCHAR* pszOut, size_t count, int hour, DWORD idTimeMode) {
    if (idTimeMode == kTwentyFourHours) {
        swprintf(pszOut, count, u"%02d", hour);
        return;
    }
    // Hour 0 becomes AM 12, 12 PM 12 and 13 PM 01.
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    swprintf(pszOut, count, hour < 12 ? u"AM %02d" : u"PM %02d", shown);
}
