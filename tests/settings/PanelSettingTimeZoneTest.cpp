// The time-zone page on a store of the test's own zones: the list (at most 150, in the tree's order),
// the zone in force selected on entry, an apply that keeps the local time the new zone gives, the
// daylight switch, and "TZI" values that are no zone record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/ControlNotifyCode.h"
#include "gui/DateTimes.h"
#include "gui/ListItemGL.h"
#include "settings/PanelSettingTimeZone.h"
#include "settings/TimeZoneKeys.h"
#include "SettingsPageFixture.h"

namespace {

using settingstest::SettingsPageTest;

// The rule form of a transition: the nth (5: last) weekday of a month at an hour.
SYSTEMTIME Rule(int month, int nth, int weekday, int hour) {
    // All fields start at zero. A year of 0 is what marks the record as a rule instead of a fixed
    // date. Rule(10, 5, 0, 3) is therefore the last Sunday of October at 3:00.
    SYSTEMTIME t{};
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(nth);
    t.wDayOfWeek = static_cast<WORD>(weekday);
    t.wHour = static_cast<WORD>(hour);
    return t;
}

// Builds the binary record of a zone: three LONG biases in bytes 0 to 11, then the standard and
// the daylight transition of 16 bytes each at 12 and 28, 44 bytes together. Biases are minutes to
// add to local time to get UTC, so -180 means UTC+3. The default transitions have month 0, which
// means that the zone has no daylight time.
std::vector<BYTE> Tzi(LONG bias, LONG daylightBias = 0, SYSTEMTIME standard = {}, SYSTEMTIME daylight = {}) {
    std::vector<BYTE> bytes(CTimeZoneKeys::kTziSize);
    const LONG biases[3] = {bias, 0, daylightBias};
    std::memcpy(bytes.data(), biases, sizeof biases);
    std::memcpy(bytes.data() + 12, &standard, sizeof standard);
    std::memcpy(bytes.data() + 28, &daylight, sizeof daylight);
    return bytes;
}

// Central European rules: daylight from the last Sunday of March to the last Sunday of October.
std::vector<BYTE> CentralEurope() {
    // Standard time is UTC+1 by the bias of -60; the daylight bias adds another -60, so summer
    // time is UTC+2.
    return Tzi(-60, -60, Rule(10, 5, 0, 3), Rule(3, 5, 0, 2));
}

// Tests write zones to the registry, build a page from them, put a zone and a UTC time in force,
// and then choose and confirm a row. The result is read back from the system, as zone name, local
// time and UTC, not from the page alone.
class TimeZonePageTest : public SettingsPageTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that it already runs without the default tree; TearDown
        // restores the setting for tests that follow in the same process.
        velmora::Config().registryDefaults = false; // the tree holds the test's zones alone
        SettingsPageTest::SetUp();
    }
    void TearDown() override {
        SettingsPageTest::TearDown();
        velmora::Config().registryDefaults = true;
    }
    static void AddZone(const std::u16string& key, const std::u16string& display, const std::u16string& std,
                        const std::vector<BYTE>& tzi, DWORD tziType = REG_BINARY) {
        // Creating a key that exists opens it instead. A second call with the same key therefore
        // overwrites its values and adds no row, which the tests that add zones in a loop depend
        // on.
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, (u"Time Zones\\" + key).c_str(), 0, nullptr, 0, 0,
                                 nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        auto text = [h](const WCHAR* name, const std::u16string& value) {
            // The size is in bytes and includes the closing null: a text of 5 characters is
            // written as 12 bytes.
            RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
        };
        text(u"Display", display);
        text(u"Std", std);
        text(u"Dlt", std + u" Daylight");
        // Type and length are taken as given, so that a test can also store values that are no
        // valid record.
        RegSetValueEx(h, u"TZI", 0, tziType, tzi.data(), static_cast<DWORD>(tzi.size()));
        RegCloseKey(h);
    }
    static void SetDaylightSwitch(DWORD on) {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock", 0, nullptr, 0, 0, nullptr,
                                 &h, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(h, u"AutoDST", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
        RegCloseKey(h);
    }
    static void SetZone(LONG bias, const std::u16string& name) {
        TIME_ZONE_INFORMATION tz{};
        tz.Bias = bias;
        // The name field holds 32 characters. At most 31 are copied, and the zeroed structure
        // supplies the closing null.
        name.copy(tz.StandardName, 31);
        ASSERT_TRUE(SetTimeZoneInformation(&tz));
    }
    // Taken by value, because SetSystemTime needs an address and the callers pass a temporary.
    static void SetUtc(SYSTEMTIME t) { ASSERT_TRUE(SetSystemTime(&t)); }
    static SYSTEMTIME Utc() {
        SYSTEMTIME t;
        GetSystemTime(&t);
        return t;
    }
    static std::u16string ZoneName() {
        TIME_ZONE_INFORMATION tz{};
        GetTimeZoneInformation(&tz);
        return tz.StandardName;
    }
    // The three zones most tests use, in the tree's order.
    static void AddThreeZones() {
        // Key, display text and standard name differ in each zone. The list shows the display
        // text, while the zone in force is known by its standard name, so mixing them up would
        // make a test fail.
        AddZone(u"A Zone", u"(UTC) Alpha", u"Alpha Standard Time", Tzi(0));
        AddZone(u"B Zone", u"(UTC+03:00) Moscow", u"Russian Standard Time", Tzi(-180));
        AddZone(u"C Zone", u"(UTC+01:00) Berlin", u"Central Standard Time", CentralEurope());
    }
    int RowOf(const std::u16string& display) { return page.GetList().FindItemBySubText(display.c_str()); }
    int Selected() {
        CListBoxGL& list = page.GetList();
        return list.GetSelectedItem() ? list.GetCurSel() : -1;
    }
    void ChooseRow(const std::u16string& display) {
        const int row = RowOf(display);
        // The search gives a negative number when no row has the text, and such a number must not
        // be used as an index.
        ASSERT_GE(row, 0);
        CListItemGL* item = page.GetList().GetItem(row);
        ASSERT_TRUE(item);
        Tap(page, *item);
        ASSERT_EQ(Selected(), row);
    }
    void Confirm() {
        Tap(page, page.GetOKButton());
        // OK asks for page 1 even when there was nothing to apply, so this alone does not show
        // that a zone was set.
        EXPECT_EQ(PagesRequested(), std::vector<int>{1});
    }

    CPanelSettingTimeZone page;
};

} // namespace

TEST_F(TimeZonePageTest, ListsTheFirst150ZonesInTheTreesOrder) {
    for (int i = 0; i < 151; ++i) {
        // Two letters give each key its own name: 0 is "Zone Aa", 25 is "Zone Az", 26 is "Zone
        // Ba", and the last, 150, is "Zone Fu" (150 = 5 * 26 + 20).
        const std::u16string n = u"Zone " + std::u16string(1, static_cast<char16_t>(u'A' + i / 26)) +
                                 std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        AddZone(n, u"Display of " + n, n, Tzi(-i));
    }
    Build(page, 0xa000e);
    CListBoxGL& list = page.GetList();
    ASSERT_EQ(list.GetItemCount(), 150);
    HKEY zones = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Time Zones", 0, KEY_READ, &zones), ERROR_SUCCESS);
    // The expected order is read from the registry itself, so the test does not assume that keys
    // come back in the order they were created.
    for (DWORD i = 0; i < 151; ++i) {
        WCHAR name[80];
        // Set again in each round, because RegEnumKeyEx replaces it with the length of the name it
        // returned.
        DWORD cch = 80;
        ASSERT_EQ(RegEnumKeyEx(zones, i, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        const std::u16string display = u"Display of " + std::u16string(name);
        if (i < 150) {
            EXPECT_EQ(std::u16string(list.GetItemText(static_cast<int>(i))), display);
            // The display text is stored as both the text and the subtext of a row; the helpers
            // find rows by the subtext.
            EXPECT_EQ(std::u16string(list.GetItemSubText(static_cast<int>(i))), display);
        } else {
            EXPECT_LT(list.FindItemBySubText(display.c_str()), 0) << "the 151st key is not listed";
        }
    }
    RegCloseKey(zones);
}

TEST_F(TimeZonePageTest, EntrySelectsTheZoneInForceWhateverWasChosenAndCancelled) {
    AddThreeZones();
    Build(page, 0xa000e);
    // The zone is set after Build and before Enter, which shows that the page looks at the zone in
    // force on entry and not only when it is built.
    SetZone(-180, u"Russian Standard Time");
    Enter(page);
    EXPECT_EQ(Selected(), RowOf(u"(UTC+03:00) Moscow"));
    // Berlin is left selected by the cancelled visit, so the next entry has to move the selection
    // back to Moscow.
    ChooseRow(u"(UTC+01:00) Berlin");
    Tap(page, page.GetCancelButton());
    EXPECT_EQ(PagesRequested(), std::vector<int>{1});
    EXPECT_EQ(ZoneName(), u"Russian Standard Time") << "Cancel applies nothing";
    Enter(page);
    EXPECT_EQ(Selected(), RowOf(u"(UTC+03:00) Moscow"));
    // A zone in force that no key names keeps the selection the page had.
    SetZone(-330, u"India Standard Time");
    Enter(page);
    EXPECT_EQ(Selected(), RowOf(u"(UTC+03:00) Moscow"));
}

TEST_F(TimeZonePageTest, WithoutASelectionOrAZoneTreeOKAppliesNothing) {
    SetZone(-330, u"India Standard Time");
    CPanelSettingTimeZone empty; // a store without the tree
    // The list is filled while the page is built. This one is built before any zone is added, so
    // it has no rows.
    Build(empty, 0xa000e);
    EXPECT_EQ(empty.GetList().GetItemCount(), 0);
    Enter(empty);
    Tap(empty, empty.GetOKButton());
    EXPECT_EQ(PagesRequested(), std::vector<int>{1});
    EXPECT_EQ(ZoneName(), u"India Standard Time");

    AddThreeZones();
    Build(page, 0xa000e);
    Enter(page);
    EXPECT_EQ(Selected(), -1) << "no key names the zone in force and nothing was selected before";
    // The hour is noted before OK, to show that confirming without a selection does not move the
    // clock.
    const SYSTEMTIME before = Local();
    Confirm();
    EXPECT_EQ(ZoneName(), u"India Standard Time");
    EXPECT_EQ(Local().wHour, before.wHour);
}

TEST_F(TimeZonePageTest, AnAppliedZoneGivesItsLocalTimeAndKeepsUtc) {
    AddThreeZones();
    Build(page, 0xa000e);
    SetZone(0, u"Alpha Standard Time");
    // In late December the daylight rules play no part, so the expected hour is simply 12 + 3 =
    // 15.
    SetUtc(MakeTime(2026, 12, 28, 12, 0, 0));
    Enter(page);
    ChooseRow(u"(UTC+03:00) Moscow");
    Confirm();
    EXPECT_EQ(ZoneName(), u"Russian Standard Time");
    EXPECT_EQ(page.GetZoneInForce().Bias, -180);
    EXPECT_EQ(Local().wHour, 15) << "local time is UTC + 3 h, not shifted twice";
    // Applying a zone must move local time only. If the page carried the old local time over as
    // the new one, UTC would change by three hours.
    EXPECT_EQ(Utc().wHour, 12);
    EXPECT_EQ(Utc().wDay, 28);
    Enter(page);
    EXPECT_EQ(Selected(), RowOf(u"(UTC+03:00) Moscow"));
}

TEST_F(TimeZonePageTest, TheDaylightSwitchDecidesTheBiasOfASummerApply) {
    struct Case {
        DWORD autoDst;
        // Berlin is one hour ahead of UTC, which gives 13; with the switch on, the daylight bias
        // adds another hour and gives 14.
        int localHour; // at 12:00 UTC on 1 July
    } cases[] = {{0, 13}, {1, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoDst);
        AddThreeZones();
        SetDaylightSwitch(c.autoDst);
        CPanelSettingTimeZone summer;
        Build(summer, 0xa000e);
        // The previous round left Berlin in force, so the zone is put back to make applying Berlin
        // a real change again.
        SetZone(0, u"Alpha Standard Time");
        SetUtc(MakeTime(2027, 7, 1, 12, 0, 0));
        summer.OnEnterPanel(0, ANIM_REST, nullptr);
        Frames(summer, 3);
        const int row = summer.GetList().FindItemBySubText(u"(UTC+01:00) Berlin");
        ASSERT_GE(row, 0);
        // The touch helpers work on the fixture's own page, so for this local page the row and the
        // OK button are driven directly.
        summer.GetList().SelectItem(row, 0, FALSE);
        summer.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_BTN_OK, NOTIFY_CLICK, 0, 0);
        EXPECT_EQ(PagesRequested(), std::vector<int>{1});
        EXPECT_EQ(ZoneName(), u"Central Standard Time");
        EXPECT_EQ(Local().wHour, c.localHour);
        EXPECT_EQ(Utc().wHour, 12);
    }
    // The switch itself moves the local time an hour back and forth, UTC staying.
    SetDaylightSwitch(0);
    // Berlin is still in force after the loop. No page is called between the switch and the
    // reading, so the hour follows the registry value alone.
    EXPECT_EQ(Local().wHour, 13);
    SetDaylightSwitch(1);
    EXPECT_EQ(Local().wHour, 14);
    EXPECT_EQ(Utc().wHour, 12);
}

TEST_F(TimeZonePageTest, ATziThatIsNoZoneRecordCountsAsMissing) {
    struct Case {
        const char* what;
        std::vector<BYTE> tzi;
        // The first three cases have the wrong length, shorter or longer than 44 bytes. The last
        // has the right length but the wrong type, so the page has to check both.
        DWORD type;
    } cases[] = {
        {"two bytes", {0x4c, 0xff}, REG_BINARY},
        {"no bytes", {}, REG_BINARY},
        {"a record and more", std::vector<BYTE>(60, 0x11), REG_BINARY},
        {"44 bytes of another type", Tzi(-300), REG_SZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The later rounds overwrite the same two keys, so the tree holds one bad and one good
        // zone in each round.
        AddZone(u"Bad", u"(UTC+05:00) Bad", u"Bad Standard Time", c.tzi, c.type);
        AddZone(u"Good", u"(UTC+03:00) Moscow", u"Russian Standard Time", Tzi(-180));
        CPanelSettingTimeZone bad;
        Build(bad, 0xa000e);
        // A good zone is in force first. If the bad record were applied, the zone name or the
        // local hour of 15 would change.
        SetZone(-180, u"Russian Standard Time");
        SetUtc(MakeTime(2026, 12, 28, 12, 0, 0));
        bad.OnEnterPanel(0, ANIM_REST, nullptr);
        Frames(bad, 3);
        const int row = bad.GetList().FindItemBySubText(u"(UTC+05:00) Bad");
        ASSERT_GE(row, 0) << "the zone is listed";
        bad.GetList().SelectItem(row, 0, FALSE);
        bad.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_BTN_OK, NOTIFY_CLICK, 0, 0);
        // The page still leaves as usual; only the change of zone is dropped.
        EXPECT_EQ(PagesRequested(), std::vector<int>{1});
        EXPECT_EQ(ZoneName(), u"Russian Standard Time") << "never applied";
        EXPECT_EQ(Local().wHour, 15);
    }
}

TEST_F(TimeZonePageTest, TheListsReportsBeepOrApply) {
    AddThreeZones();
    Build(page, 0xa000e);
    SetZone(0, u"Alpha Standard Time");
    SetUtc(MakeTime(2026, 12, 28, 12, 0, 0));
    Enter(page);
    Beeps();
    const int row = RowOf(u"(UTC+03:00) Moscow");
    page.GetList().SelectItem(row, 0, FALSE);
    // The value stays -1 in all three reports, yet the last one applies Moscow. The page therefore
    // does not take the zone from this value, unlike the language page.
    int32_t value = -1;
    page.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_LIST, NOTIFY_CLICK, row,
                          reinterpret_cast<LPARAM>(&value));
    // A first tap gives a beep and nothing else; the zone waits for a second tap or OK.
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(ZoneName(), u"Alpha Standard Time");
    EXPECT_TRUE(PagesRequested().empty());
    velmora::Clock::Advance(200);
    page.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_LIST, NOTIFY_ACCESSORY, row,
                          reinterpret_cast<LPARAM>(&value));
    // An accessory report has no effect here, not even a beep.
    EXPECT_EQ(Beeps(), 0u);
    EXPECT_EQ(ZoneName(), u"Alpha Standard Time");
    page.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_LIST, NOTIFY_RESELECT, row,
                          reinterpret_cast<LPARAM>(&value));
    // A second tap on the selected row does the work of OK: it applies the zone, asks for page 1
    // and beeps once.
    EXPECT_EQ(ZoneName(), u"Russian Standard Time");
    EXPECT_EQ(Local().wHour, 15);
    EXPECT_EQ(PagesRequested(), std::vector<int>{1});
    EXPECT_EQ(Beeps(), 1u);
}
