// The build date and time from the compiler's texts.
#include <gtest/gtest.h>

#include "shell/BuildTime.h"

namespace {

// Gathers the six numbers of a build time in one comparable value, so that a whole parse is
// checked at once. Each field starts at -1, which no valid text gives, and a field still at -1
// afterwards was left alone by the parser. The table test relies on this for malformed texts; the
// last test checks the program's own build time by ranges.
struct Fields {
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    bool operator==(const Fields&) const = default;
};

Fields Parse(const char* date, const char* time) {
    Fields f;
    ParseBuildTime(date, time, &f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second);
    return f;
}

// GoogleTest finds this overload by its name and argument type and prints the fields readably when
// a comparison fails.
void PrintTo(const Fields& f, std::ostream* os) {
    *os << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":" << f.second;
}

} // namespace

TEST(BuildTime, CompilerTexts) {
    // An unknown month does not stop the parse: "Xyz 20 2019" still gives day 20 and year 2019,
    // with month -1.
    const struct {
        const char* date;
        const char* time;
        Fields expected;
    } cases[] = {
        {"Mar 20 2019", "21:42:00", {2019, 3, 20, 21, 42, 0}},
        {"Jan  1 2026", "00:00:59", {2026, 1, 1, 0, 0, 59}},
        {"Dec 31 1999", "23:59:58", {1999, 12, 31, 23, 59, 58}},
        {"mar 20 2019", "21:42:00", {2019, -1, 20, 21, 42, 0}}, // case-sensitive: month unchanged
        {"Xyz 20 2019", "21:42:00", {2019, -1, 20, 21, 42, 0}},
        // Only the first three letters are read; the rest of the word stops the day and year.
        {"September 20 2019", "1:2:3", {-1, 9, -1, 1, 2, 3}},
        {"", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.date, c.time), c.expected) << c.date << " " << c.time;
}

TEST(BuildTime, OfThisProgram) {
    Fields f;
    GetBuildTime(&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second);
    EXPECT_GE(f.year, 2024);
    EXPECT_GE(f.month, 1);
    EXPECT_LE(f.month, 12);
    EXPECT_GE(f.day, 1);
    EXPECT_LE(f.day, 31);
    EXPECT_LE(f.hour, 23);
    // The limit is 60 rather than 59 to admit a leap second.
    EXPECT_LE(f.second, 60);
}
