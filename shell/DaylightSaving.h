// Whether a local date lies in a time zone's daylight period, both compared as dates of one year.
#pragma once

#include "windows.h"

// Both ends of a period within the year are excluded; a period across the year end includes its
// ends. Transition dates in the rule form (wYear 0: the wDay-th, 5 the last, wDayOfWeek of wMonth)
// are resolved in the year of the date. 0 for a zone without daylight time or a date that is none.
BOOL IsDaylightSavingTime(const TIME_ZONE_INFORMATION* pZone, const SYSTEMTIME* pDate);
