// Local times for the calendar and clock tests.
#pragma once

#include "windows.h"

// Builds a SYSTEMTIME from plain ints, midnight unless a time is given; the weekday and
// milliseconds are not derived and stay 0.
inline SYSTEMTIME MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    return st;
}
