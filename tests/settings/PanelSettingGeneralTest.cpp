// The general page: its date and clock texts, the rows' values and the pages they open, the PIN pad
// request, the navigation speech mode, and the factory reset with its MCU frames, files, registry,
// zone and settings record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "base/RegistryKey.h"
#include "fixtures/McuCommandLog.h"
#include "GeneralPagesFixture.h"
#include "settings/GeneralClockTexts.h"
#include "settings/PanelSettingGeneral.h"
#include "sim/mcu/PtyPeer.h"
#include "vehicle/CommanderEx.h"

namespace {

using P = CPanelSettingGeneral;

// Seconds, milliseconds and the weekday stay zero; the conversions to a file time and the setting
// of the clock ignore the weekday.
SYSTEMTIME At(int year, int month, int day, int hour, int minute) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    return t;
}

// Holds one general page for each test. Most tests send the page control messages as its rows
// would and then check the record, the row captions and the messages the page sent.
class SettingGeneralTest : public GeneralPagesTest {
protected:
    std::u16string Caption(int row) const { return page.GetRow(row).GetCaption(); }
    P page;
};

} // namespace

TEST(GeneralClockTexts, DateAndBothClockModes) {
    EXPECT_EQ(GeneralDateText(At(2024, 3, 5, 0, 0)), u"05-03-2024");
    struct Case {
        int hour, minute;
        DWORD mode;
        const char16_t* text;
    };
    // Only mode 1 is the twelve-hour clock; 0 and 2 both give 24 hours. Hours 0 and 12 both read
    // 12, told apart by AM and PM, and 13 becomes 1. The minute is padded to two digits, the hour
    // is not.
    const Case cases[] = {{0, 5, 1, u"AM 12:05"},   {12, 30, 1, u"PM 12:30"}, {13, 7, 1, u"PM 1:07"},
                          {11, 59, 1, u"AM 11:59"}, {9, 5, 2, u"9:05"},       {9, 5, 0, u"9:05"},
                          {23, 0, 2, u"23:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(GeneralClockText(At(2024, 1, 1, c.hour, c.minute), c.mode), c.text)
            << c.hour << ":" << c.minute;
}

TEST(GeneralClockTexts, LanguageNamesEndAtTurkish) {
    EXPECT_EQ(std::u16string(GeneralLanguageName(0)), u"English");
    EXPECT_EQ(std::u16string(GeneralLanguageName(1)), u"");
    EXPECT_EQ(std::u16string(GeneralLanguageName(17)), u"Türkçe");
    // Past the last name the answer is a null pointer, not a text, so a caller must check it
    // before building a string from it.
    EXPECT_EQ(GeneralLanguageName(18), nullptr);
    EXPECT_EQ(GeneralLanguageName(40), nullptr);
}

TEST_F(SettingGeneralTest, RowsShowTheRecord) {
    data().idTimeMode = 0;
    data().bTimeAutoAdjust = 1;
    data().bAAPAutoLaunch = 0;
    data().idNaviSpeechConfig = 2;
    data().idLanguage = 40; // past the names: none shown, nothing read past the table
    data().strNaviPath = u"\\GPS CARD\\Navi\\navi.exe";
    Init(page, 1);
    // A switch reads 10 for on and 0 for off. Time mode 0 shows as 24 hours, in line with
    // GeneralClockText.
    EXPECT_EQ(page.GetSwitch(P::IDC_SETTING_SLI_TIME_24HMODE).GetValue(), 10);
    EXPECT_EQ(page.GetSwitch(P::IDC_SETTING_SLI_TIME_AUTOADJUST).GetValue(), 10);
    EXPECT_EQ(page.GetSwitch(P::IDC_SETTING_SLI_AAP_AUTOLAUNCH).GetValue(), 0);
    EXPECT_EQ(page.GetSwitch(P::IDC_SETTING_SLI_TIME_AUTOADJUST_DLST).GetValue(), 0);
    EXPECT_EQ(Caption(12), u"\\GPS CARD\\Navi\\navi.exe");
    EXPECT_EQ(Caption(14), u"While Showing Map");
    EXPECT_EQ(Caption(16), u"");
    EXPECT_EQ(Caption(18), u"Advance Settings");
    // The text after Init alone has the year first; GeneralDateText would write the same day as
    // 03-11-2014.
    EXPECT_EQ(std::u16string(page.GetDateText()), u"2014-11-03");
}

TEST_F(SettingGeneralTest, RowsOpenTheirPagesAndTheAdvancedPageAsksForTheCode) {
    Init(page, 1);
    const std::pair<int, int> rows[] = {{P::IDC_SETTING_BTN_LANGUAGE, 6},
                                        {P::IDC_SETTING_BTN_SET_DATE, 9},
                                        {P::IDC_SETTING_BTN_SET_TIME, 8},
                                        {P::IDC_SETTING_BTN_TIME_ZONE, 14}};
    for (const auto& [id, expected] : rows) {
        page.HandleControlMSG(id, 0, 0, 0);
        // Exactly one request for each row: those of earlier rows must already have been taken, or
        // the list would grow.
        EXPECT_EQ(PagesAsked(), std::vector<int>{expected}) << id;
    }
    page.HandleControlMSG(P::IDC_SETTING_BTN_ADVANCED_SETTINGS, 0, 0, 0);
    const auto boxes = Take(WM_MSG_SHOW_PASSWORD_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    // The box carries the id under which its answer comes back to HandleControlMSG, so the row's
    // own id only asks and IDC_SETTING_BTN_ADVANCE opens the page.
    EXPECT_EQ(boxes[0].box->idReturn, P::IDC_SETTING_BTN_ADVANCE);
    EXPECT_EQ(boxes[0].first, u"Advance");
    EXPECT_EQ(boxes[0].second, u"Advance Settings");
    // Only an accepted code opens the advanced page.
    page.HandleControlMSG(P::IDC_SETTING_BTN_ADVANCE, 2, 0, 0);
    EXPECT_TRUE(PagesAsked().empty());
    page.HandleControlMSG(P::IDC_SETTING_BTN_ADVANCE, 1, 0, 0);
    EXPECT_EQ(PagesAsked(), std::vector<int>{13});
}

TEST_F(SettingGeneralTest, TapsWhereTheReadmeSaysTheRowsAreDrawn) {
    data().idTimeMode = 2;
    Init(page, 1);
    // Right of the side menu, as the container places it, scrolled to the top.
    page.SetPos(93.0f, 0.0f, 0.0f, FALSE);
    // Goes through the page's touch handlers instead of a control message, so that the rows'
    // positions are what is tested. The second that passes afterwards keeps one tap apart from the
    // next.
    const auto tap = [this](int x, int y) {
        TouchPoint pt = {x, y};
        page.OnTouchDown(&pt);
        velmora::Clock::Advance(20);
        page.OnTouchUp(&pt);
        velmora::Clock::Advance(1000);
    };
    tap(400, 120);
    EXPECT_EQ(PagesAsked(), std::vector<int>{14});
    // The date drawn over its row takes no touch from it.
    tap(650, 200);
    EXPECT_EQ(PagesAsked(), std::vector<int>{9});
    tap(400, 280);
    EXPECT_EQ(PagesAsked(), std::vector<int>{8});
    // The menu's column is not the page's.
    tap(150, 120);
    EXPECT_TRUE(PagesAsked().empty());
    // Scrolled to its end the last row is the factory reset.
    page.SetPos(93.0f, 1144.0f, 0.0f, FALSE);
    // The row lies at 1552 in the page's content; with 1144 scrolled away it is touched at 408 on
    // the screen.
    tap(400, 1552 - 1144);
    const auto boxes = Take(WM_MSG_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->idReturn, P::IDC_SETTING_RESTORE_FACTORY_SETTINGS);
}

TEST_F(SettingGeneralTest, SwitchesWriteTheRecord) {
    data().idTimeMode = 2;
    Init(page, 1);
    // The switch's 0 and 10 are stored as modes 1 and 2, never as 0, though a stored 0 is shown as
    // on.
    page.HandleControlMSG(P::IDC_SETTING_SLI_TIME_24HMODE, 5, 0, 0);
    EXPECT_EQ(data().idTimeMode, 1u);
    page.HandleControlMSG(P::IDC_SETTING_SLI_TIME_24HMODE, 5, 10, 0);
    EXPECT_EQ(data().idTimeMode, 2u);
    page.HandleControlMSG(P::IDC_SETTING_SLI_AAP_AUTOLAUNCH, 5, 10, 0);
    EXPECT_EQ(data().bAAPAutoLaunch, 1);
    const auto posts = Take(WM_MSG_ANDROID_AUTO_AUTOSTART);
    ASSERT_EQ(posts.size(), 1u);
    // The new setting is also announced, with the switch's state in wParam.
    EXPECT_EQ(posts[0].wParam, 1u);
}

TEST_F(SettingGeneralTest, SpeechModeStepsOnAndAnUnknownModeKeepsItsText) {
    data().idNaviSpeechConfig = 0;
    Init(page, 1);
    EXPECT_EQ(Caption(14), u"Closed");
    data().idNaviSpeechConfig = 3;
    // Mode 3 has no text, so the caption stays at the "Closed" that Init put there.
    page.SetNaviSpeechMode(3);
    EXPECT_EQ(Caption(14), u"Closed");
    // The record still holds 3 at the first press, which must lead to 1; from there the modes go
    // round 1, 2, 0.
    const std::pair<DWORD, const char16_t*> steps[] = {
        {1, u"Always"}, {2, u"While Showing Map"}, {0, u"Closed"}};
    for (const auto& [mode, text] : steps) {
        page.HandleControlMSG(P::IDC_SETTING_BTN_NAVI_SPEECH, 0, 0, 0);
        EXPECT_EQ(data().idNaviSpeechConfig, mode);
        EXPECT_EQ(Caption(14), text);
    }
}

TEST_F(SettingGeneralTest, AnExplorerAnswerWithoutAPathChangesNothing) {
    data().strNaviPath = u"\\GPS CARD\\a.exe";
    Init(page, 1);
    // The last argument carries a pointer to the chosen path; zero here means that no file was
    // chosen.
    page.HandleControlMSG(P::IDC_PANEL_EXPLORER_NAVI_PATH, 0, 0, 0);
    EXPECT_EQ(std::u16string(data().strNaviPath.GetBuffer()), u"\\GPS CARD\\a.exe");
    const WCHAR* path = u"\\GPS CARD\\b.exe";
    page.HandleControlMSG(P::IDC_PANEL_EXPLORER_NAVI_PATH, 0, 0, reinterpret_cast<LPARAM>(path));
    EXPECT_EQ(std::u16string(data().strNaviPath.GetBuffer()), u"\\GPS CARD\\b.exe");
    EXPECT_EQ(Caption(12), u"\\GPS CARD\\b.exe");
    // One message after two answers: the one without a path sends none.
    EXPECT_EQ(Take(WM_MSG_SET_APP_TEXT).size(), 1u);
}

// A zone ten hours east whose daylight time (an hour more) runs from October to April, so that it is
// in force at the year's end.
TIME_ZONE_INFORMATION SouthernZone(bool withDaylight) {
    TIME_ZONE_INFORMATION zone{};
    // The bias is what is added to local time to get UTC, in minutes, so a zone east of Greenwich
    // has a negative one.
    zone.Bias = -600;
    const char16_t name[] = u"Test Standard Time";
    // Copies the terminating zero as well: 19 characters, which fit the name's 32.
    std::copy(std::begin(name), std::end(name), zone.StandardName);
    // Without this block both change dates keep month 0, which marks a zone that has no daylight
    // time.
    if (withDaylight) {
        // Added to Bias while daylight time is in force: -600 - 60 = -660, eleven hours ahead of
        // UTC.
        zone.DaylightBias = -60;
        // With the year left at 0 the date is a yearly rule, not a fixed day: weekday 0 and wDay 1
        // mean the first Sunday of April, here at 3:00.
        zone.StandardDate.wMonth = 4;
        zone.StandardDate.wDay = 1;
        zone.StandardDate.wHour = 3;
        zone.DaylightDate.wMonth = 10;
        zone.DaylightDate.wDay = 1;
        zone.DaylightDate.wHour = 2;
    }
    return zone;
}

// Minutes from UTC to the local time now.
int LocalOffsetMinutes() {
    SYSTEMTIME utc{}, local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    FILETIME u{}, l{};
    SystemTimeToFileTime(&utc, &u);
    SystemTimeToFileTime(&local, &l);
    const auto ticks = [](const FILETIME& f) {
        // Widened before the shift, as the high half is only 32 bits and would lose its value.
        return (static_cast<int64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    };
    // A file time counts steps of 100 ns, 600000000 to the minute. The two clocks are read one
    // after the other, so the difference is slightly off a whole minute; rounding takes that up
    // where a plain cast could give 599.
    return static_cast<int>(std::llround(static_cast<double>(ticks(l) - ticks(u)) / 600000000.0));
}

TEST_F(SettingGeneralTest, TheDaylightSwitchIsLiveOnlyInAZoneWithDaylightTimeAndMovesTheClockAnHour) {
    const TIME_ZONE_INFORMATION plain = SouthernZone(false);
    ASSERT_TRUE(SetTimeZoneInformation(&plain));
    data().bDSTAutoAdjust = 1;
    Init(page, 1);
    // Entering the page is what checks the zone and enables or disables the switch, so the test
    // enters again after each change of zone.
    page.OnEnterPanel(0, 0, nullptr);
    EXPECT_FALSE(page.GetSwitch(P::IDC_SETTING_SLI_TIME_AUTOADJUST_DLST).IsEnabled());
    // Disabled, the switch still shows the stored setting.
    EXPECT_EQ(page.GetSwitch(P::IDC_SETTING_SLI_TIME_AUTOADJUST_DLST).GetValue(), 10);

    const TIME_ZONE_INFORMATION southern = SouthernZone(true);
    ASSERT_TRUE(SetTimeZoneInformation(&southern));
    const SYSTEMTIME december = At(2026, 12, 15, 12, 0);
    // Set after the zone, since a local time is turned into UTC by the zone in force at that
    // moment.
    ASSERT_TRUE(SetLocalTime(&december));
    // Daylight time is turned off first, so that the offset measured below is the zone's standard
    // one.
    page.HandleControlMSG(P::IDC_SETTING_SLI_TIME_AUTOADJUST_DLST, 5, 0, 0);
    page.OnEnterPanel(0, 0, nullptr);
    EXPECT_TRUE(page.GetSwitch(P::IDC_SETTING_SLI_TIME_AUTOADJUST_DLST).IsEnabled());
    EXPECT_EQ(page.GetSwitch(P::IDC_SETTING_SLI_TIME_AUTOADJUST_DLST).GetValue(), 0);
    // Mid-December lies in the daylight period: on moves local time an hour on, off moves it back.
    const int standard = LocalOffsetMinutes();
    EXPECT_EQ(standard, 600);
    page.HandleControlMSG(P::IDC_SETTING_SLI_TIME_AUTOADJUST_DLST, 5, 10, 0);
    // 600 + 60: the zone's own offset and its daylight hour.
    EXPECT_EQ(LocalOffsetMinutes(), 660);
    CRegistryKey clock;
    ASSERT_TRUE(clock.Open(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock", KEY_READ));
    // The choice is also kept in the registry, not in the settings record alone.
    EXPECT_EQ(clock.GetDWORD(u"AutoDST", 0), 1u);
    page.HandleControlMSG(P::IDC_SETTING_SLI_TIME_AUTOADJUST_DLST, 5, 0, 0);
    EXPECT_EQ(LocalOffsetMinutes(), 600);
}

// Adds a serial line to the page's fixture: the peer plays the MCU's end of COM3 and the link is
// the end the page writes to, so a test can read back the frames that a reset sent.
class FactoryResetTest : public SettingGeneralTest {
protected:
    void SetUp() override {
        SettingGeneralTest::SetUp();
        std::string error;
        // Opened before the link, which needs the port to be there.
        ASSERT_TRUE(m_peer.Open(m_root.string(), "COM3", &error)) << error;
        ASSERT_TRUE(link.Open(nullptr, nullptr, u"COM3:", CBR_115200, nullptr, 248));
        // The reset's waits are short; it runs on the real clock as on the unit.
        velmora::Clock::UseReal();
    }
    static std::u16string Registry(const WCHAR* key, const WCHAR* name) {
        CRegistryKey k;
        WCHAR text[64] = {};
        // A missing key and a missing value both give an empty text, so a test comparing with a
        // name fails cleanly in either case.
        if (!k.Open(HKEY_LOCAL_MACHINE, key, KEY_READ) || !k.GetString(name, text, 64))
            return u"";
        return text;
    }
    velmora::sim::PtyPeer m_peer;
    // Declared after the peer and so destroyed before it: the link closes while the other end
    // still exists.
    CCommanderEx link;
};

TEST_F(FactoryResetTest, AConfirmedResetRestoresTheUnitAndResetsIt) {
    for (const WCHAR* f :
         {u"\\ResidentFlash\\Radio\\stations.dat", u"\\ResidentFlash\\Phonebook\\book.vcf",
          u"\\ResidentFlash\\STW\\STWData.dat", u"\\ResidentFlash\\Media\\TEST.mp4",
          u"\\ResidentFlash\\DAB\\dab_config.dat", u"\\ResidentFlash\\Radio\\keep\\inner.dat"})
        MakeFile(f);
    // These three start away from the values checked after the reset (17, 2 and 0), so that a
    // reset which skipped them would show.
    data().idLanguage = 0;
    data().idTimeMode = 1;
    data().bActiveFactory = 1;
    data().dwCameraType = 3; // kept
    Init(page, 1);
    // Without the link the page has nowhere to send the MCU frames compared below.
    page.SetCommander(&link);
    // The button only asks; the reset itself waits for the box's answer, which returns under the
    // id in idReturn.
    page.HandleControlMSG(P::IDC_SETTING_BTN_FACTORY, 0, 0, 0);
    const auto boxes = Take(WM_MSG_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->idReturn, P::IDC_SETTING_RESTORE_FACTORY_SETTINGS);
    EXPECT_EQ(boxes[0].second, u"Reset to take effect.");
    page.HandleControlMSG(P::IDC_SETTING_RESTORE_FACTORY_SETTINGS, 2, 0, 0); // NO
    // Still the value from before, so NO has not started the reset.
    EXPECT_EQ(data().idLanguage, 0u);
    // Answer 1 confirms, and all that is checked from here on follows from this one call.
    page.HandleControlMSG(P::IDC_SETTING_RESTORE_FACTORY_SETTINGS, 1, 0, 0);

    // Compared as a whole list, so the order counts and a frame too many fails as well as a
    // missing one.
    const McuCommandList expected = {{38, 1}, {44, 0}, {52, 7}, {50, 7}, {46, 7},
                                     {51, 7}, {48, 7}, {49, 7}, {45, 0}, {55, 0}};
    EXPECT_EQ(ReadMcuCommands(m_peer), expected);
    // The steering data goes with its folder, while for the others only the files are checked.
    for (const WCHAR* f : {u"\\ResidentFlash\\Radio\\stations.dat", u"\\ResidentFlash\\Phonebook\\book.vcf",
                           u"\\ResidentFlash\\Media\\TEST.mp4", u"\\ResidentFlash\\DAB\\dab_config.dat",
                           u"\\ResidentFlash\\STW"})
        EXPECT_FALSE(std::filesystem::exists(Host(f)));
    // Files directly in Radio are deleted but its subfolders are left: stations.dat goes,
    // keep\\inner.dat stays.
    EXPECT_TRUE(std::filesystem::exists(Host(u"\\ResidentFlash\\Radio\\keep\\inner.dat")));
    EXPECT_EQ(Registry(u"Ident", u"Name"), u"KALDERVINE");
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    EXPECT_EQ(std::u16string(zone.StandardName), u"Russian Standard Time");
    // Three hours east of UTC, in minutes and with the sign of a bias.
    EXPECT_EQ(zone.Bias, -180);
    CRegistryKey clock;
    ASSERT_TRUE(clock.Open(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock", KEY_READ));
    EXPECT_EQ(clock.GetDWORD(u"AutoDST", 0), 1u);
    // The index of Türkçe in GeneralLanguageName.
    EXPECT_EQ(data().idLanguage, 17u);
    EXPECT_EQ(data().idTimeMode, 2u);
    EXPECT_EQ(data().bActiveFactory, 0);
    EXPECT_EQ(data().dwBacklight, 100u);
    EXPECT_EQ(data().iLEDRedCurrent, 255);
    EXPECT_EQ(data().dwCameraType, 3u);
    EXPECT_EQ(std::u16string(data().strNaviPath.GetBuffer()), u"\\GPS CARD\\IGO\\Primo.exe");
    std::vector<std::pair<WPARAM, LPARAM>> bt;
    for (const PageSent& s : Take(WM_MSG_BT_COMMAND))
        bt.emplace_back(s.wParam, s.lParam);
    // The order of the Bluetooth commands matters too, as they are compared in the sequence they
    // were sent.
    EXPECT_EQ(bt, (std::vector<std::pair<WPARAM, LPARAM>>{{12, 1}, {10, 0}, {11, 0}, {17, 0}}));
    const auto pre = Take(WM_MSG_SYSTEM_PRE_POWER_STATE), power = Take(WM_MSG_SYSTEM_POWER_STATE);
    // Stops here if a message is missing, as the checks below read the first element of each list.
    ASSERT_EQ(pre.size(), 1u);
    ASSERT_EQ(power.size(), 1u);
    EXPECT_EQ(pre[0].wParam, 2u);
    EXPECT_EQ(power[0].wParam, 2u);
}

TEST_F(FactoryResetTest, AZoneWhoseTziIsNot44BytesCountsMissing) {
    TIME_ZONE_INFORMATION before{};
    GetTimeZoneInformation(&before);
    // A TZI value is three 32-bit biases and two SYSTEMTIMEs, 3 * 4 + 2 * 16 = 44 bytes. The sizes
    // are one far too short and one to either side of the right one.
    for (DWORD size : {2u, 43u, 45u}) {
        CRegistryKey key;
        ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, u"Time Zones\\Russian Standard Time"));
        // Filled with 0x7F rather than zero, so that any of these bytes reaching the bias would
        // give a value no real zone has.
        std::vector<BYTE> bytes(size, 0x7F);
        ASSERT_TRUE(key.SetBinary(u"TZI", bytes.data(), size));
        // Called on the class, with neither a page nor a link, so only the zone step of the reset
        // runs.
        P::ResetTimeZone();
        TIME_ZONE_INFORMATION after{};
        GetTimeZoneInformation(&after);
        EXPECT_EQ(after.Bias, before.Bias) << size;
        // The name must stay as well, or the clock would carry one zone's name with another's
        // bias.
        EXPECT_EQ(std::u16string(after.StandardName), std::u16string(before.StandardName)) << size;
    }
}
