/*
 * Checks the tick and performance counters, the conversions between calendar dates and FILETIME,
 * the time zone rules, and the wall clock a program can set for itself. The conversion and rule
 * tests work on fixed dates. The ProgramClock tests each get a new root, because the set time, the
 * zone and the daylight switch are kept there and must not leak from one test into the next.
 * Elapsed time comes from the manual clock and is exact, while the host's own time is compared
 * only loosely.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

#include "ClockRecord.h"
#include "StorageTestRoot.h"
#include "SystemTime.h"
#include "TimeZone.h"
#include "velmora/Clock.h"
#include "windows.h"

using velmora::Clock;
using velmora::TimeZone;

namespace {

// Nothing is checked here, so the tests can build invalid dates too. The day of the week stays 0
// and has to be filled in before comparing with a converted date.
SYSTEMTIME St(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

// A date with year 0 is a yearly rule: wDay is then not a day of the month but which such weekday
// in the month is meant, with 5 for the last. Rule(3, 5, 2) is the last Sunday in March at 02:00.
SYSTEMTIME Rule(int month, int week, int hour) {
    SYSTEMTIME st{};
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(week);
    st.wHour = static_cast<WORD>(hour);
    return st; // Sunday
}

// Joins the halves into one count of 100-nanosecond ticks since 1601.
uint64_t Ft(const FILETIME& f) {
    return (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}

// A bias is the minutes to add to local time to get UTC, so zones ahead of UTC are negative.
// Summer adds both: -60 and -60 make -120. Each change is given in the local time in force just
// before it, so 02:00 in March and 03:00 in October are both 01:00 UTC.
TIME_ZONE_INFORMATION CentralEurope() {
    TIME_ZONE_INFORMATION tz{};
    tz.Bias = -60;
    tz.DaylightBias = -60;
    tz.DaylightDate = Rule(3, 5, 2);
    tz.StandardDate = Rule(10, 5, 3);
    return tz;
}

std::string Text(const SYSTEMTIME& s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d dow %d", s.wYear, s.wMonth, s.wDay,
                  s.wHour, s.wMinute, s.wSecond, s.wMilliseconds, s.wDayOfWeek);
    return buf;
}

void SetAutoDst(DWORD on) {
    HKEY key;
    // Opens the key or creates it, so this works on a new root as well as on later calls.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock", 0, nullptr, 0, 0, nullptr,
                             &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, u"AutoDST", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// A root of its own for each test, so that the clock's record and the daylight switch start afresh.
class ProgramClock : public ::testing::Test {
protected:
    // The root member is built before SetUp runs, so the registry is reopened on the new
    // directory.
    void SetUp() override {
        velmora::Registry::Reopen();
        Clock::UseManual(0);
    }
    // This runs before the root member is destroyed, while its directory still exists.
    void TearDown() override { velmora::Registry::Reopen(); }
    // As a restart sees the root: the record read anew.
    void Restart() {
        std::string path = root.Path();
        // The time is asked for while the root points nowhere, so what the clock holds for the
        // real root is dropped. Going back to the real path then makes it load the record from the
        // file.
        velmora::Config().root = "/nonexistent-root-between-runs";
        GetTickCount();
        velmora::SystemTime::NowUtc();
        velmora::Config().root = path;
        velmora::Registry::Reopen();
    }
    StorageTestRoot root;
};

} // namespace

TEST(Time, TickCountIsTheClockAndWraps) {
    // This is 256 ms short of the 32-bit wrap. Advancing by 0x180, which is 384 ms, lands 128 ms
    // past it, at 0x80.
    Clock::UseManual(0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    EXPECT_EQ(timeGetTime(), 0xFFFFFF00u);
    DWORD before = GetTickCount();
    Clock::Advance(0x180);
    EXPECT_EQ(GetTickCount(), 0x80u);
    // The clock itself counts in 64 bits and goes on past the wrap; the tick count is its low
    // half.
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(Clock::NowMs()));
    EXPECT_EQ(timeGetTime(), GetTickCount());
    EXPECT_EQ(GetTickCount() - before, 0x180u) << "unsigned differences stay right across the wrap";
}

TEST(Time, PerformanceCounterFollowsTheManualClock) {
    Clock::UseManual(10);
    LARGE_INTEGER f, a, b;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    // A million counts a second make 5 ms come to 5000 counts.
    EXPECT_EQ(f.QuadPart, 1000000);
    QueryPerformanceCounter(&a);
    Clock::Advance(5);
    QueryPerformanceCounter(&b);
    EXPECT_EQ(b.QuadPart - a.QuadPart, 5000);
}

TEST(Time, SystemTimeToFileTimeAndBack) {
    // An ft of 0 means that the value is not compared, except for 1601, where 0 is the true count.
    // The rows include both epochs, a leap day in a century year that has one, 1 March of a
    // century year that has none, and the last moment accepted.
    struct Case {
        SYSTEMTIME st;
        uint64_t ft;
        int dayOfWeek;
    } cases[] = {
        {St(1601, 1, 1), 0, 1},
        {St(1970, 1, 1), 116444736000000000ull, 4},
        {St(2000, 2, 29, 23, 59, 59, 999), 0, 2},
        {St(2024, 3, 5, 7, 45), 0, 2},
        {St(2100, 3, 1), 0, 1},
        {St(30827, 12, 31, 23, 59, 59, 999), 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.st));
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        if (c.ft || c.st.wYear == 1601) {
            EXPECT_EQ(Ft(ft), c.ft);
        }
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        SYSTEMTIME want = c.st;
        // The input carried weekday 0; the way back works out the real one from the date.
        want.wDayOfWeek = static_cast<WORD>(c.dayOfWeek);
        EXPECT_EQ(Text(back), Text(want));
    }
    SYSTEMTIME wrongWeekday = St(2024, 3, 5);
    wrongWeekday.wDayOfWeek = 6;
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&wrongWeekday, &ft)) << "the day of the week is not checked";
}

TEST(Time, InvalidDatesAreRefused) {
    // Each entry breaks a single rule. 1900 has no 29 February, being divisible by 100 but not by
    // 400, and 30828 is one year past the last accepted.
    SYSTEMTIME bad[] = {
        St(1600, 12, 31),   St(2023, 2, 29),       St(1900, 2, 29),          St(2024, 2, 30),
        St(2024, 4, 31),    St(2024, 0, 1),        St(2024, 13, 1),          St(2024, 1, 0),
        St(2024, 1, 1, 24), St(2024, 1, 1, 0, 60), St(2024, 1, 1, 0, 0, 60), St(2024, 1, 1, 0, 0, 0, 1000),
        St(30828, 1, 1),
    };
    for (const SYSTEMTIME& st : bad) {
        // A start value other than 0 in both halves shows whether a refused call wrote to its
        // output.
        FILETIME ft{1, 1};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << Text(st);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(Ft(ft), (1ull << 32) | 1) << "output untouched";
    }
    // The top bit makes the count negative as a signed 64-bit number, and such a time is refused.
    FILETIME negative{0, 0x80000000u};
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&negative, &st));
    SYSTEMTIME leap = St(2000, 2, 29);
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
}

TEST(Time, CompareFileTimeIsUnsigned64) {
    // The low half of a is the larger one, so the order comes out right only when the high halves
    // decide first.
    FILETIME a{0xFFFFFFFFu, 1}, b{0, 2}, c{0, 2};
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&b, &c), 0);
}

TEST(Time, WallTimeMovesWithTheManualClock) {
    Clock::UseManual(0);
    FILETIME a, b;
    GetSystemTimeAsFileTime(&a);
    Clock::Advance(90000);
    GetSystemTimeAsFileTime(&b);
    // 90,000 ms at 10,000 ticks of 100 nanoseconds each.
    EXPECT_EQ(Ft(b) - Ft(a), 90000ull * 10000);
}

TEST_F(ProgramClock, SetLocalTimeMovesOnlyTheProgramsClock) {
    // Without the switch the zone's summer rules would not apply, and 14:30 in July would be 13:30
    // UTC.
    SetAutoDst(1);
    TIME_ZONE_INFORMATION tz = CentralEurope();
    ASSERT_TRUE(SetTimeZoneInformation(&tz));
    time_t hostBefore = std::time(nullptr);
    SYSTEMTIME summer = St(2011, 7, 1, 14, 30);
    ASSERT_TRUE(SetLocalTime(&summer));
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    // SetLocalTime got weekday 0, while the time read back carries the real one, a Friday.
    summer.wDayOfWeek = 5;
    EXPECT_EQ(Text(local), Text(summer));
    EXPECT_EQ(utc.wHour, 12) << "two hours ahead in summer";
    EXPECT_LT(std::abs(std::time(nullptr) - hostBefore), 600) << "the host clock is not 2011";
    Clock::Advance(60000);
    GetLocalTime(&local);
    EXPECT_EQ(local.wMinute, 31);

    SYSTEMTIME winterUtc = St(2011, 1, 15, 12, 0);
    ASSERT_TRUE(SetSystemTime(&winterUtc));
    GetLocalTime(&local);
    // In January only the standard bias of -60 applies, so 12:00 UTC is 13:00 local.
    EXPECT_EQ(local.wHour, 13);
    TIME_ZONE_INFORMATION got{};
    EXPECT_EQ(GetTimeZoneInformation(&got), TIME_ZONE_ID_STANDARD);
    EXPECT_EQ(got.Bias, -60);
    SYSTEMTIME invalid = St(2011, 2, 30);
    EXPECT_FALSE(SetLocalTime(&invalid));
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 13) << "a refused time changes nothing";
}

TEST(Time, DaylightRulesAtTheirEdges) {
    // South of the equator summer time runs over the new year, from October to April, so the
    // daylight date is later in the year than the standard date. In January the bias is -600 - 60
    // = -660.
    TIME_ZONE_INFORMATION sydney{};
    sydney.Bias = -600;
    sydney.DaylightBias = -60;
    sydney.DaylightDate = Rule(10, 1, 2);
    sydney.StandardDate = Rule(4, 1, 3);
    struct Case {
        const char* what;
        TIME_ZONE_INFORMATION tz;
        SYSTEMTIME utc;
        LONG bias;
        DWORD id;
    } cases[] = {
        // 2024: summer time from 31 March 01:00 UTC to 27 October 01:00 UTC.
        {"before spring change", CentralEurope(), St(2024, 3, 31, 0, 59, 59), -60, TIME_ZONE_ID_STANDARD},
        {"at spring change", CentralEurope(), St(2024, 3, 31, 1, 0, 0), -120, TIME_ZONE_ID_DAYLIGHT},
        {"before autumn change", CentralEurope(), St(2024, 10, 27, 0, 59, 59), -120, TIME_ZONE_ID_DAYLIGHT},
        {"at autumn change", CentralEurope(), St(2024, 10, 27, 1, 0, 0), -60, TIME_ZONE_ID_STANDARD},
        {"southern summer", sydney, St(2024, 1, 15, 0, 0), -660, TIME_ZONE_ID_DAYLIGHT},
        {"southern winter", sydney, St(2024, 7, 15, 0, 0), -600, TIME_ZONE_ID_STANDARD},
        {"no daylight time", TIME_ZONE_INFORMATION{-330, {}, {}, 0, {}, {}, 0}, St(2024, 7, 1), -330,
         TIME_ZONE_ID_UNKNOWN},
    };
    for (const Case& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &ft));
        // No case expects 99, so a call that leaves the id unwritten is noticed.
        DWORD id = 99;
        EXPECT_EQ(TimeZone::BiasAt(c.tz, static_cast<int64_t>(Ft(ft)), &id), c.bias) << c.what;
        EXPECT_EQ(id, c.id) << c.what;
    }
}

TEST_F(ProgramClock, LocalFileTimesUseTheBiasInForceNow) {
    SetAutoDst(1);
    TIME_ZONE_INFORMATION tz = CentralEurope();
    SetTimeZoneInformation(&tz);
    SYSTEMTIME summer = St(2024, 7, 1, 12, 0);
    SetSystemTime(&summer);
    SYSTEMTIME winter = St(2024, 1, 1, 12, 0);
    FILETIME utc, local, back;
    SystemTimeToFileTime(&winter, &utc);
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    // Now is July, with a bias of -120: 120 minutes of 600,000,000 ticks each. The January date's
    // own bias would have given 60.
    EXPECT_EQ(Ft(local) - Ft(utc), 120ull * 600000000) << "summer bias, though the date is in winter";
    // Both directions use the bias of now, so the round trip is exact.
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(Ft(back), Ft(utc));
}

// The starting zone comes from the host's rules.
TEST(Time, HostZoneRulesBecomeZoneInformation) {
    // In a TZ string the offset is what to add to get UTC, the same sign as Bias: CET-1 is -60 and
    // EST5 is 300. M3.5.0 gives month, week and weekday, and a change without an hour is at 02:00.
    // A zone without summer time leaves both rules zero.
    struct Case {
        const char* tz;
        LONG bias, daylightBias;
        WORD dstMonth, dstWeek, dstHour, stdMonth, stdWeek, stdHour;
        const char16_t* stdName;
    } cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, 3, 5, 2, 10, 5, 3, u"CET"},
        {"EST5EDT,M3.2.0,M11.1.0", 300, -60, 3, 2, 2, 11, 1, 2, u"EST"},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", -600, -60, 10, 1, 2, 4, 1, 3, u"AEST"},
        {"IST-5:30", -330, 0, 0, 0, 0, 0, 0, 0, u"IST"},
    };
    const char* saved = std::getenv("TZ");
    // Copied, because the pointer from getenv may not survive the setenv calls below.
    std::string restore = saved ? saved : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        TIME_ZONE_INFORMATION tz = TimeZone::FromHost();
        EXPECT_EQ(tz.Bias, c.bias);
        EXPECT_EQ(tz.DaylightBias, c.daylightBias);
        EXPECT_EQ(tz.StandardBias, 0);
        EXPECT_EQ(tz.DaylightDate.wMonth, c.dstMonth);
        EXPECT_EQ(tz.DaylightDate.wDay, c.dstWeek);
        EXPECT_EQ(tz.DaylightDate.wHour, c.dstHour);
        EXPECT_EQ(tz.DaylightDate.wDayOfWeek, 0);
        EXPECT_EQ(tz.StandardDate.wMonth, c.stdMonth);
        EXPECT_EQ(tz.StandardDate.wDay, c.stdWeek);
        EXPECT_EQ(tz.StandardDate.wHour, c.stdHour);
        EXPECT_EQ(std::u16string(tz.StandardName), c.stdName);
    }
    if (saved)
        setenv("TZ", restore.c_str(), 1);
    else
        unsetenv("TZ");
    // The C library keeps the zone it last read, so it is told to read the restored one.
    tzset();
}

TEST_F(ProgramClock, AZoneSetKeepsTheLocalTimeAndMovesUtc) {
    TIME_ZONE_INFORMATION utcZone{};
    ASSERT_TRUE(SetTimeZoneInformation(&utcZone));
    SYSTEMTIME noon = St(2025, 6, 10, 12, 0);
    ASSERT_TRUE(SetSystemTime(&noon));
    TIME_ZONE_INFORMATION moscow{};
    moscow.Bias = -180;
    // The clock moves so that local time stays at 12:00. With a bias of -180 that makes UTC 09:00,
    // three hours earlier than before.
    ASSERT_TRUE(SetTimeZoneInformation(&moscow));
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    EXPECT_EQ(local.wHour, 12) << "the local time stays as it was";
    EXPECT_EQ(utc.wHour, 9);
    TIME_ZONE_INFORMATION back{};
    GetTimeZoneInformation(&back);
    EXPECT_EQ(back.Bias, -180);
}

TEST_F(ProgramClock, DaylightTimeOnlyWhileTheSwitchIsOn) {
    TIME_ZONE_INFORMATION tz = CentralEurope();
    ASSERT_TRUE(SetTimeZoneInformation(&tz));
    SYSTEMTIME summerUtc = St(2024, 7, 1, 12, 0);
    // Set after the zone, because setting a zone keeps the local time and would move UTC away from
    // 12:00.
    ASSERT_TRUE(SetSystemTime(&summerUtc));
    SYSTEMTIME local;
    TIME_ZONE_INFORMATION got{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 13) << "a new root has no switch: standard time in summer";
    EXPECT_EQ(GetTimeZoneInformation(&got), TIME_ZONE_ID_STANDARD);
    SetAutoDst(1);
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 14) << "switched on: an hour on";
    EXPECT_EQ(GetTimeZoneInformation(&got), TIME_ZONE_ID_DAYLIGHT);
    SetAutoDst(0);
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 13) << "and back";
    GetSystemTime(&local);
    EXPECT_EQ(local.wHour, 12) << "UTC never moved";
}

TEST_F(ProgramClock, OffsetAndZoneSurviveARestartAndTheHostClockStays) {
    TIME_ZONE_INFORMATION tz{};
    tz.Bias = -330;
    std::u16string name = u"India Standard Time";
    // copy adds no terminator; the zeroed structure supplies it.
    name.copy(tz.StandardName, name.size());
    ASSERT_TRUE(SetTimeZoneInformation(&tz));
    SYSTEMTIME set = St(2031, 2, 3, 4, 5, 6);
    ASSERT_TRUE(SetLocalTime(&set));
    time_t host = std::time(nullptr);
    Restart();
    SYSTEMTIME local;
    GetLocalTime(&local);
    EXPECT_EQ(local.wYear, 2031);
    EXPECT_EQ(local.wHour, 4);
    EXPECT_EQ(local.wMinute, 5);
    TIME_ZONE_INFORMATION got{};
    GetTimeZoneInformation(&got);
    EXPECT_EQ(got.Bias, -330);
    EXPECT_EQ(std::u16string(got.StandardName), name);
    EXPECT_LT(std::abs(std::time(nullptr) - host), 600);
}

TEST_F(ProgramClock, ADamagedRecordGivesTheHostClockAndZone) {
    // The set time creates the record, and its year lets a clock still running on it be told from
    // the host's.
    SYSTEMTIME set = St(2031, 2, 3, 4, 5, 6);
    ASSERT_TRUE(SetLocalTime(&set));
    std::string file = std::string(".velmora/") + velmora::ClockRecord::kFileName;
    ASSERT_TRUE(root.Exists(file));
    // The damage is a record too short, one a byte too long, and one of the right size with wrong
    // contents. The list is built in full before the loop writes anything, so the last two are
    // derived from the intact record.
    for (std::string damaged :
         {std::string("short"), root.Read(file) + "x", std::string(root.Read(file).size(), 'V')}) {
        root.Write(file, damaged);
        Restart();
        SYSTEMTIME utc;
        GetSystemTime(&utc);
        time_t now = std::time(nullptr);
        tm host{};
        gmtime_r(&now, &host);
        EXPECT_EQ(utc.wYear, host.tm_year + 1900);
        TIME_ZONE_INFORMATION got{};
        GetTimeZoneInformation(&got);
        EXPECT_EQ(got.Bias, TimeZone::FromHost().Bias);
    }
}
