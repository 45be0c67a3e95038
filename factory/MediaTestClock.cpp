/*
 * Measures a test's running time as the difference of two system times and formats it.
 */
#include "MediaTestClock.h"

#include <cstdio>

namespace {

long long Seconds100ns(const SYSTEMTIME& t) {
    FILETIME ft{};
    if (!SystemTimeToFileTime(&t, &ft))
        return 0;
    return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) |
                                  ft.dwLowDateTime);
}

} // namespace

int MediaTestElapsedSeconds(const SYSTEMTIME& start, const SYSTEMTIME& now) {
    // File times count 100 ns units, 10000000 to a second.
    const long long diff = (Seconds100ns(now) - Seconds100ns(start)) / 10000000;
    if (diff < 0)
        return 0;
    return diff > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(diff);
}

// 3725 s gives 3725 / 3600 = 1, 62 % 60 = 2 and 5: "01:02:05".
std::u16string MediaTestElapsedText(int seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}
