// A new registry store holds a new unit's time zones, clock key and device name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "Calendar.h"
#include "StorageTestRoot.h"
#include "TimeZoneTable.h"
#include "windows.h"
#include "ZoneRules.h"

namespace {

// Reads a value in two steps, first its size and then its bytes. A missing key or value gives an
// empty vector, which callers tell apart by checking the size. The type is written only when the
// key could be opened.
std::vector<BYTE> Value(const std::u16string& keyPath, const WCHAR* name, DWORD* type = nullptr) {
    HKEY key;
    std::vector<BYTE> data;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return data;
    DWORD size = 0, t = 0;
    if (RegQueryValueEx(key, name, nullptr, &t, nullptr, &size) == ERROR_SUCCESS) {
        data.resize(size);
        RegQueryValueEx(key, name, nullptr, &t, data.data(), &size);
    }
    RegCloseKey(key);
    if (type)
        *type = t;
    return data;
}

std::u16string Text(const std::vector<BYTE>& data) {
    std::u16string s(data.size() / 2, u'\0');
    std::memcpy(s.data(), data.data(), s.size() * 2);
    // Cuts at the first null character, so the stored terminator does not take part in
    // comparisons. Without one, find gives npos and the whole text is kept.
    return s.substr(0, s.find(u'\0'));
}

std::vector<std::u16string> ZoneKeys() {
    std::vector<std::u16string> keys;
    HKEY zones;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Time Zones", 0, KEY_READ, &zones) != ERROR_SUCCESS)
        return keys;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        // The call overwrites cch with the length of the name it found, so the full capacity is
        // set again on each turn.
        DWORD cch = 256;
        if (RegEnumKeyEx(zones, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        keys.push_back(name);
    }
    RegCloseKey(zones);
    return keys;
}

// The value packs three 4-byte biases and two 16-byte dates: 12 + 16 = 28 and 28 + 16 = 44 bytes.
// TIME_ZONE_INFORMATION has its name fields in between, so the parts are copied one by one. The
// caller must make sure that there are 44 bytes, as nothing is checked here.
TIME_ZONE_INFORMATION FromTzi(const std::vector<BYTE>& tzi) {
    TIME_ZONE_INFORMATION tz{};
    std::memcpy(&tz.Bias, tzi.data(), 4);
    std::memcpy(&tz.StandardBias, tzi.data() + 4, 4);
    std::memcpy(&tz.DaylightBias, tzi.data() + 8, 4);
    std::memcpy(&tz.StandardDate, tzi.data() + 12, 16);
    std::memcpy(&tz.DaylightDate, tzi.data() + 28, 16);
    return tz;
}

// Closes the registry's store around each test. The root is a member, so it is made before SetUp
// and removed after TearDown, when the store no longer uses its directory.
class RegistryDefaults : public ::testing::Test {
protected:
    void SetUp() override { velmora::Registry::Reopen(); }
    void TearDown() override { velmora::Registry::Reopen(); }
    StorageTestRoot root;
};

} // namespace

TEST_F(RegistryDefaults, ANewStoreKnowsTheZonesAndEachGivesTzdatasOffsetEveryHourOfThisYear) {
    std::vector<std::u16string> keys = ZoneKeys();
    ASSERT_GE(keys.size(), 1u);
    ASSERT_LE(keys.size(), 150u);
    EXPECT_EQ(keys.size(), velmora::TimeZoneTable::kCount);
    std::set<std::u16string> displays;
    const char* saved = std::getenv("TZ");
    // A copy is taken because the setenv calls below may make the pointer from getenv invalid.
    std::string restore = saved ? saved : "";
    time_t now = std::time(nullptr);
    tm today{};
    gmtime_r(&now, &today);
    tm jan{};
    jan.tm_year = today.tm_year;
    jan.tm_mday = 1;
    // The month stays 0, which is January, and timegm reads the fields as UTC, so the walk starts
    // at the same instant for every zone.
    const time_t start = timegm(&jan);
    for (size_t i = 0; i < velmora::TimeZoneTable::kCount; ++i) {
        const velmora::TimeZoneEntry& entry = velmora::TimeZoneTable::kEntries[i];
        std::u16string key = u"Time Zones\\" + std::u16string(entry.key);
        SCOPED_TRACE(entry.tzId);
        DWORD type = 0;
        std::vector<BYTE> tzi = Value(key, u"TZI", &type);
        ASSERT_EQ(tzi.size(), 44u);
        EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
        EXPECT_EQ(Text(Value(key, u"Std")), entry.key);
        EXPECT_LE(std::u16string(entry.key).size(), 31u);
        EXPECT_FALSE(Text(Value(key, u"Dlt")).empty());
        // insert reports false in second when the text is already in the set, so two zones with
        // the same display text fail here.
        EXPECT_TRUE(displays.insert(Text(Value(key, u"Display"))).second) << "each text once";
        TIME_ZONE_INFORMATION tz = FromTzi(tzi);
        EXPECT_EQ(tz.StandardBias, 0);
        setenv("TZ", (std::string(":") + entry.tzId).c_str(), 1);
        // localtime_r need not look at TZ by itself, so the new zone is loaded explicitly.
        tzset();
        // 366 days cover a leap year. In a common year the last 24 steps fall on the first day of
        // the next year.
        for (time_t t = start; t < start + 366 * 86400; t += 3600) {
            tm local{};
            localtime_r(&t, &local);
            // FILETIME counts in units of 100 nanoseconds, ten million to the second, from an
            // earlier epoch than time_t.
            int64_t ft = velmora::Calendar::kUnixEpoch + static_cast<int64_t>(t) * 10000000;
            // A bias is minutes to be added to local time to reach UTC, while tm_gmtoff is seconds
            // east of UTC, hence the sign and the division. Three hours east is 10800 seconds and
            // gives -180.
            ASSERT_EQ(velmora::ZoneRules::BiasAt(tz, ft), -local.tm_gmtoff / 60) << "at " << t;
        }
    }
    // An unset TZ and an empty one mean different things, so the variable is removed again if it
    // was not there before.
    if (saved)
        setenv("TZ", restore.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    std::u16string moscow = u"Time Zones\\Russian Standard Time";
    EXPECT_EQ(Text(Value(moscow, u"Display")), u"(UTC+03:00) Moscow");
    EXPECT_EQ(FromTzi(Value(moscow, u"TZI")).Bias, -180);
}

TEST_F(RegistryDefaults, ANewStoreHasTheClockSwitchOffAndTheFactoryName) {
    std::vector<BYTE> autoDst = Value(u"Software\\Microsoft\\Clock", u"AutoDST");
    ASSERT_EQ(autoDst.size(), 4u);
    EXPECT_EQ(autoDst[0], 0);
    EXPECT_EQ(Text(Value(u"Ident", u"Name")), u"KALDERVINE");
}

TEST_F(RegistryDefaults, LayingThemAgainAddsWhatIsMissingAndKeepsWhatIsThere) {
    HKEY key;
    // This first use of the store lays the defaults, so the write below replaces the factory name.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Ident", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::u16string mine = u"MY CAR";
    // The size is in bytes and includes the terminator: six characters make 14 bytes.
    RegSetValueEx(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(mine.c_str()),
                  static_cast<DWORD>((mine.size() + 1) * 2));
    RegCloseKey(key);
    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"Time Zones\\Russian Standard Time"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock"), ERROR_SUCCESS);
    // The store now has one changed value and two missing keys, so a single call has to show both
    // adding and leaving alone.
    ASSERT_EQ(velmora::Registry::LayDefaults(), ERROR_SUCCESS);
    EXPECT_EQ(Text(Value(u"Ident", u"Name")), mine);
    EXPECT_EQ(Value(u"Time Zones\\Russian Standard Time", u"TZI").size(), 44u);
    EXPECT_EQ(Value(u"Software\\Microsoft\\Clock", u"AutoDST").size(), 4u);
    EXPECT_EQ(ZoneKeys().size(), velmora::TimeZoneTable::kCount);
}

// The host's zone keeps the host's rules and takes its key's name when the list holds it.
TEST_F(RegistryDefaults, ARootThatNeverSetAZoneFollowsTheHostsNamedAsItsKey) {
    const char* saved = std::getenv("TZ");
    std::string restore = saved ? saved : "";
    // The bias is in minutes and negative east of Greenwich. The second case expects the name
    // without the leading colon of its TZ text.
    struct Case {
        const char* tz;
        const char16_t* name;
        LONG bias;
    } cases[] = {{"Europe/Moscow", u"Russian Standard Time", -180},
                 {":Asia/Tokyo", u"Asia/Tokyo", -540},
                 {"Europe/Luxembourg", u"CET", -60}}; // not listed: the host's own name
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        // Every case gets a root made after TZ was changed, so no zone stored in an earlier one
        // can answer.
        StorageTestRoot fresh;
        TIME_ZONE_INFORMATION tz{};
        GetTimeZoneInformation(&tz);
        EXPECT_EQ(std::u16string(tz.StandardName), c.name);
        EXPECT_EQ(tz.Bias, c.bias);
    }
    if (saved)
        setenv("TZ", restore.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
