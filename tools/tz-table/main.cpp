// tz-table LIST ZONEINFO_DIR OUT.cpp: the platform's table of time zones, from tzdata, with the rules of
// this year. A zone whose rules cannot be written in rule form is left out, with a line saying why.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

#include "ZoneFromTz.h"
#include "ZoneList.h"

namespace {

constexpr size_t kMostZones = 150;
constexpr size_t kLongestKey = 31;

// Returns the exit status, so that main can print and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tz-table: %s\n", message.c_str());
    return 1;
}

// A bias counts minutes west, the text hours east: -330 gives "(UTC+05:30) ", 300 gives
// "(UTC-05:00) ". The sign is taken before the division, since -30 / 60 is 0 and would lose it.
std::string Display(LONG bias, const std::string& city) {
    long east = -static_cast<long>(bias);
    char text[32];
    std::snprintf(text, sizeof text, "(UTC%c%02ld:%02ld) ", east < 0 ? '-' : '+', labs(east) / 60,
                  labs(east) % 60);
    return text + city;
}

// ASCII letters only, whatever the locale; main uses it to find keys that differ only in case.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// The 44 bytes of "TZI": Bias, StandardBias, DaylightBias, StandardDate, DaylightDate.
std::string TziBytes(const TIME_ZONE_INFORMATION& tz) {
    unsigned char bytes[44];
    // Low byte first; the cast to unsigned turns a negative bias into its two's complement, so -60
    // is c4 ff ff ff.
    auto put32 = [&](int at, LONG v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    auto putDate = [&](int at, const SYSTEMTIME& st) {
        const WORD words[] = {st.wYear, st.wMonth,  st.wDayOfWeek, st.wDay,
                              st.wHour, st.wMinute, st.wSecond,    st.wMilliseconds};
        for (int i = 0; i < 8; ++i) {
            bytes[at + 2 * i] = static_cast<unsigned char>(words[i]);
            bytes[at + 2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
        }
    };
    // Three 4-byte numbers fill bytes 0 to 11 and two 16-byte dates the rest: 12 + 16 = 28, 28 +
    // 16 = 44. Together they set every element of the array, which starts uninitialised.
    put32(0, tz.Bias);
    put32(4, tz.StandardBias);
    put32(8, tz.DaylightBias);
    putDate(12, tz.StandardDate);
    putDate(28, tz.DaylightDate);
    std::string out;
    char hex[8];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "0x%02x,", b);
        out += hex;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return Fail("usage: tz-table LIST ZONEINFO_DIR OUT.cpp");
    ZoneList list;
    std::string error;
    if (!list.Read(argv[1], &error))
        return Fail(error);
    time_t now = time(nullptr);
    tm today{};
    gmtime_r(&now, &today);
    // The UTC year, taken once so that all zones share it.
    const int year = today.tm_year + 1900;
    std::set<std::string> keys, displays;
    std::string rows;
    size_t count = 0;
    for (const ZoneList::Line& line : list.Lines()) {
        ZoneFromTz zone(argv[2], line.tzId, year);
        // A zone left out takes no key, no text and no place in the count.
        if (!zone.Mismatch().empty()) {
            std::fprintf(stderr, "tz-table: %s left out: %s\n", line.tzId.c_str(), zone.Mismatch().c_str());
            continue;
        }
        std::string display = Display(zone.Zone().Bias, line.city);
        if (line.key.size() > kLongestKey)
            return Fail("the key " + line.key + " is longer than 31 characters");
        // Both must be new: two zones of the same offset and city would show the same text. A
        // repeat ends the run.
        if (!keys.insert(Lower(line.key)).second || !displays.insert(display).second)
            return Fail("the key " + line.key + " or its text \"" + display + "\" is there twice");
        rows += "    {\"" + line.tzId + "\", u\"" + line.key + "\", u\"" + display + "\", u\"" +
                zone.DaylightAbbreviation() + "\", {" + TziBytes(zone.Zone()) + "}},\n";
        ++count;
    }
    // Checked before the output is opened, so a run that fails up to here leaves an older table in
    // place.
    if (count == 0 || count > kMostZones)
        return Fail("the list gives " + std::to_string(count) + " zones; 1 to 150 are wanted");
    std::ofstream out(argv[3]);
    out << "// Written by tools/tz-table from " << argv[1] << " and tzdata, with the rules of " << year
        << ".\n#include \"TimeZoneTable.h\"\n\nnamespace velmora {\n\nconst TimeZoneEntry "
           "TimeZoneTable::kEntries[] = {\n"
        << rows << "};\nconst size_t TimeZoneTable::kCount = " << count << ";\n\n} // namespace velmora\n";
    return out ? 0 : Fail(std::string("cannot write ") + argv[3]);
}
