// The clock's arithmetic: hand angles for a time, stepping one edited field and the hour caption.
#pragma once

#include "windows.h"

class CClockTime {
public:
    enum Field {
        kNone = 0,
        kSeconds = 1,
        kMinutes = 2,
        kHours = 3,
    };
    // idTimeMode of the settings record for the 24-hour form.
    static constexpr DWORD kTwentyFourHours = 2;

    // Degrees about z, negative clockwise, 0 pointing up at 12:00:00.
    static float HourAngle(const SYSTEMTIME& t);
    static float MinuteAngle(const SYSTEMTIME& t);
    static float SecondAngle(const SYSTEMTIME& t);

    // Steps one field, wrapping within it; no carry into the next field. kNone changes nothing.
    static void Step(SYSTEMTIME* pTime, int field, BOOL bUp);

    // "%02d" in 24-hour mode, else "AM hh" / "PM hh" with 0 and 12 shown as 12.
    static void FormatHour(WCHAR* pszOut, size_t count, int hour, DWORD idTimeMode);
};
