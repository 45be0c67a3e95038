/*
 * Splits the compiler's date and time texts into numbers, writing through the caller's pointers.
 */
#include "BuildTime.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

void ParseBuildTime(const char* date, const char* time, int* year, int* month, int* day, int* hour,
                    int* minute, int* second) {
    char name[4] = {};
    // Bounded, so a long first word cannot run past the name buffer.
    int fields = std::sscanf(date, "%3s %d %d", name, day, year);
    if (fields >= 1)
        for (int i = 0; i < 12; ++i)
            if (std::strcmp(name, kMonths[i]) == 0)
                *month = i + 1;
    std::sscanf(time, "%d:%d:%d", hour, minute, second);
}

void GetBuildTime(int* year, int* month, int* day, int* hour, int* minute, int* second) {
    ParseBuildTime(__DATE__, __TIME__, year, month, day, hour, minute, second);
}
