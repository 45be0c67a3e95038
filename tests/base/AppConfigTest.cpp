/*
 * Runs CAppConfig against a fresh settings key and checks both directions. Constructing one loads
 * the stored values, with a default for whatever is absent or malformed; SaveConfig then writes
 * just the values that differ from what was last loaded or saved, and logs a line for each. The
 * tests therefore follow one pattern: store raw values, construct, drain the log with TakeLog,
 * change the data, save, then compare the log and the raw registry contents. A second CAppConfig
 * often confirms that the saved form loads back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "AppConfigTestRoot.h"
#include "base/AppConfig.h"
#include "velmora/Clock.h"

namespace {

using AppConfigTest = AppConfigTestRoot;

// Copies raw memory into a vector so that gtest compares whole arrays by content; comparing the
// arrays themselves would compare addresses.
std::vector<BYTE> Bytes(const void* data, size_t size) {
    auto* p = static_cast<const BYTE*>(data);
    return std::vector<BYTE>(p, p + size);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(AppConfigTest, NewRootGivesTheMissingValues) {
    CAppConfig config;
    const AppConfigData& d = config.GetData();
    EXPECT_EQ(d.idMediaCategory, 1u);
    EXPECT_EQ(d.bAAPAutoLaunch, 1);
    EXPECT_EQ(d.iLCDGammaNightCurrent, 0);
    EXPECT_EQ(d.fBackLuminance, 0.0f);
    EXPECT_EQ(d.dwVolMedia, 0u);
    EXPECT_EQ(d.idPreSRC, 0u);
    EXPECT_EQ(d.strSkinFileName.GetBuffer(), nullptr);
    EXPECT_EQ(d.strNaviUpdatePath.GetBuffer(), nullptr);
    // Seven entries are given and the language zero-fills the other 25, so the comparison covers
    // the unused tail of the list too.
    BYTE uiList[32] = {3, 6, 2, 9, 8, 4, 23};
    EXPECT_EQ(Bytes(d.idUIList, 32), Bytes(uiList, 32));
    EXPECT_EQ(Bytes(d.iEQCenterFreq, 3), (std::vector<BYTE>{3, 2, 1}));
    EXPECT_EQ(Bytes(d.iGEQ, 10), std::vector<BYTE>(10, 7));
    EXPECT_EQ(Bytes(d.dwKeyVolt, 16), std::vector<BYTE>(16, 0));
    // Loading never creates the key.
    EXPECT_FALSE(Raw(u"dwVolMedia").has_value());
    EXPECT_TRUE(ValueNames().empty());
}

TEST_F(AppConfigTest, LoadLogsItsEighteenLinesInOrder) {
    StoreDword(u"idCurSRC", 0x30000);
    StoreDword(u"iEQType", 4);
    CAppConfig config;
    std::string log = TakeLog();
    // Position 0 means the iEQType line opens the log, ahead of the idCurSRC line checked next.
    EXPECT_EQ(log.find("MSG:quillonlib:iEQType:4\n"), 0u);
    size_t src = log.find("MSG:quillonlib:idCurSRC:0x30000\n");
    size_t delay = log.find("MSG:quillonlib:iTIMEdelay:0\n");
    ASSERT_NE(src, std::string::npos);
    ASSERT_NE(delay, std::string::npos);
    EXPECT_LT(src, delay);
    EXPECT_EQ(Count(log, "MSG:quillonlib:"), 18u);
}

TEST_F(AppConfigTest, ChangedValueIsWrittenAloneAndOthersStayUntouched) {
    StoreDword(u"dwVolMedia", 12);
    StoreDword(u"iEQType", 5);
    BYTE address[6] = {1, 2, 3, 4, 5, 6};
    Store(u"btPrimaryDeviceAddr", REG_BINARY, address, 6);
    CAppConfig config;
    EXPECT_EQ(config.GetData().dwVolMedia, 12u);
    // Drops the lines logged by loading, so the exact comparison after the save sees that save
    // alone.
    TakeLog();

    config.GetData().dwVolMedia = 13;
    EXPECT_TRUE(config.SaveConfig());
    EXPECT_EQ(TakeLog(), ">>>>>Save [dwVolMedia] :13\n");
    EXPECT_EQ(RawDword(u"dwVolMedia"), 13u);
    EXPECT_EQ(RawDword(u"iEQType"), 5u);
    EXPECT_EQ(Raw(u"btPrimaryDeviceAddr")->bytes, Bytes(address, 6));
    // ValueNames lists values in the order they were first set, so rewriting dwVolMedia leaves it
    // in first place. A fourth name here would mean that the save wrote a value nobody changed.
    EXPECT_EQ(ValueNames(), (std::vector<std::u16string>{u"dwVolMedia", u"iEQType", u"btPrimaryDeviceAddr"}));

    // Nothing changed since: nothing written, nothing logged.
    EXPECT_TRUE(config.SaveConfig());
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(AppConfigTest, SaveSoonWritesFromTheMessageLoopAndASaveMeanwhileTakesItsChanges) {
    velmora::Clock::UseManual(50000);
    // Moves the manual clock in 10 ms steps and empties the message queue after each one, because
    // the deferred save runs from a dispatched message and not from the clock alone.
    auto run = [](DWORD ms) {
        for (DWORD done = 0; done < ms; done += 10) {
            velmora::Clock::Advance(10);
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
        }
    };
    CAppConfig config;
    TakeLog();
    config.GetData().bCallAutoAnswer = 1;
    config.SaveSoon();
    run(500);
    config.GetData().bBluetoothAutoConnect = 1;
    config.SaveSoon();
    // The second request came at 500 ms and restarted the one-second wait. At 1490 ms nothing is
    // written yet; the next step, at 1500 ms, saves both changes together.
    run(990);
    EXPECT_EQ(RawDword(u"bCallAutoAnswer"), std::nullopt);
    run(10);
    EXPECT_EQ(RawDword(u"bCallAutoAnswer"), 1u);
    EXPECT_EQ(RawDword(u"bBluetoothAutoConnect"), 1u);
    EXPECT_FALSE(config.IsSavePending());
    // A save made while one is pending (the power-down's) takes the change and ends the pending one:
    // a change made after it waits for the next save.
    config.GetData().bCallAutoAnswer = 0;
    config.SaveSoon();
    EXPECT_TRUE(config.SaveConfig());
    EXPECT_EQ(RawDword(u"bCallAutoAnswer"), 0u);
    EXPECT_FALSE(config.IsSavePending());
    // This change has no SaveSoon of its own, so a pending save that outlived SaveConfig would
    // give itself away by writing it during the next three seconds.
    config.GetData().bKeyBeep = 1;
    run(3000);
    EXPECT_EQ(RawDword(u"bKeyBeep"), std::nullopt);
    // The clock is shared by the whole process, so later tests would stay on manual time without
    // this.
    velmora::Clock::UseReal();
}

TEST_F(AppConfigTest, SaveOnANewRootCreatesTheKeyWithTheChangedValuesOnly) {
    CAppConfig config;
    config.GetData().bKeyBeep = 1;
    config.GetData().strOwnerName = u"Ann";
    EXPECT_TRUE(config.SaveConfig());
    // The string comes first although it was assigned last: values are written in a fixed order,
    // not in the order they were changed.
    EXPECT_EQ(ValueNames(), (std::vector<std::u16string>{u"strOwnerName", u"bKeyBeep"}));

    CAppConfig again;
    EXPECT_EQ(again.GetData().bKeyBeep, 1);
    EXPECT_EQ(std::u16string(again.GetData().strOwnerName.GetBuffer()), u"Ann");
}

TEST_F(AppConfigTest, ValuesOfTheWrongTypeOrSizeReadAsMissing) {
    DWORD four = 9;
    WORD two = 9;
    BYTE nine[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    BYTE eleven[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Each entry breaks one rule: text where a number belongs, four bytes of the wrong type, a
    // DWORD of only two bytes, a number or binary data where text belongs, and arrays one byte
    // short or several too long. None may be partly accepted, so iGEQ must come back as ten
    // default sevens, not nine ones and a seven.
    StoreString(u"dwVolMedia", u"9");
    Store(u"dwVolGPS", REG_BINARY, &four, 4);
    Store(u"dwVolBluetooth", REG_DWORD, &two, 2);
    StoreString(u"bAAPAutoLaunch", u"0");
    StoreString(u"fUITransparency", u"500");
    Store(u"strSkinFileName", REG_DWORD, &four, 4);
    Store(u"strOwnerName", REG_BINARY, u"Ann", 8);
    Store(u"iGEQ", REG_BINARY, nine, 9);
    Store(u"iEQCenterFreq", REG_BINARY, eleven, 11);
    Store(u"idUIList", REG_DWORD, &four, 4);
    // Type and size are right here, but zero is not kept for this value: it reads as the default
    // 1.
    StoreDword(u"idMediaCategory", 0);

    CAppConfig config;
    const AppConfigData& d = config.GetData();
    EXPECT_EQ(d.dwVolMedia, 0u);
    EXPECT_EQ(d.dwVolGPS, 0u);
    EXPECT_EQ(d.dwVolBluetooth, 0u);
    EXPECT_EQ(d.bAAPAutoLaunch, 1);
    EXPECT_EQ(d.fUITransparency, 0.0f);
    EXPECT_EQ(d.strSkinFileName.GetBuffer(), nullptr);
    EXPECT_EQ(d.strOwnerName.GetBuffer(), nullptr);
    EXPECT_EQ(Bytes(d.iGEQ, 10), std::vector<BYTE>(10, 7));
    EXPECT_EQ(Bytes(d.iEQCenterFreq, 3), (std::vector<BYTE>{3, 2, 1}));
    EXPECT_EQ(d.idUIList[0], 3);
    EXPECT_EQ(d.idMediaCategory, 1u);
}

TEST_F(AppConfigTest, NightGammaOfZeroTakesTheDayGamma) {
    StoreDword(u"iLCDGammaCurrent", 150);
    StoreDword(u"iLCDGammaNightCurrent", 0);
    // The temporary CAppConfig loads afresh each time, so each line sees the values stored just
    // before it. A stored night value of 0 yields the day's 150, while 90 is kept.
    EXPECT_EQ(CAppConfig().GetData().iLCDGammaNightCurrent, 150);
    StoreDword(u"iLCDGammaNightCurrent", 90);
    EXPECT_EQ(CAppConfig().GetData().iLCDGammaNightCurrent, 90);
}

TEST_F(AppConfigTest, SaveThatCannotOpenTheKeyFailsAndRetriesNextTime) {
    CAppConfig config;
    config.GetData().dwVolMedia = 20;
    config.GetData().strOwnerName = u"Ann";
    // The registry breaks only after the load, so the two changes are already in memory and the
    // failure belongs to the save.
    BreakRegistry();
    TakeLog();
    EXPECT_FALSE(config.SaveConfig());
    std::string log = TakeLog();
    EXPECT_NE(log.find("ERR:[CAppConfig::Save]"), std::string::npos);
    // The line for the value appears even though nothing was stored, so a Save line in the log is
    // no proof of a write; the return value is.
    EXPECT_NE(log.find(">>>>>Save [dwVolMedia] :20\n"), std::string::npos);

    // Still failing: the changes stay pending.
    EXPECT_FALSE(config.SaveConfig());
    MendRegistry();
    EXPECT_TRUE(config.SaveConfig());
    EXPECT_EQ(RawDword(u"dwVolMedia"), 20u);
    // The mended store starts empty, so finding both names shows that the earlier failures did not
    // mark either change as saved.
    EXPECT_EQ(ValueNames(), (std::vector<std::u16string>{u"strOwnerName", u"dwVolMedia"}));
    TakeLog();
    EXPECT_TRUE(config.SaveConfig());
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(AppConfigTest, StringsWriteTheirTextOrAnEmptyValue) {
    StoreString(u"strNaviPath", u"\\ResidentFlash\\Navi\\navi.exe");
    CAppConfig config;
    TakeLog();
    // Clearing a string does not delete its stored value. It is replaced by an empty REG_SZ, which
    // is just the two zero bytes of the terminator.
    config.GetData().strNaviPath = nullptr;
    config.GetData().strOwnerName = u"Ann";
    ASSERT_TRUE(config.SaveConfig());
    EXPECT_EQ(TakeLog(), ">>>>>Save [strNaviPath] :\n>>>>>Save [strOwnerName] :Ann\n");

    auto navi = Raw(u"strNaviPath");
    ASSERT_TRUE(navi.has_value());
    EXPECT_EQ(navi->type, REG_SZ);
    EXPECT_EQ(navi->bytes, std::vector<BYTE>(2, 0));
    auto owner = Raw(u"strOwnerName");
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(owner->type, REG_SZ);
    // Three characters and the terminator at two bytes each make 8 bytes; the stored size includes
    // the terminator.
    EXPECT_EQ(owner->bytes, Bytes(u"Ann", 8));

    // An empty text loaded back equals the empty text in memory: no rewrite.
    CAppConfig again;
    // The stored empty text loads as a non-null buffer of length 0, unlike an absent value, which
    // loads as null. The null assigned before the save is thus not restored as null.
    EXPECT_NE(again.GetData().strNaviPath.GetBuffer(), nullptr);
    EXPECT_EQ(again.GetData().strNaviPath.GetLength(), 0);
    TakeLog();
    EXPECT_TRUE(again.SaveConfig());
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(AppConfigTest, FloatsAreStoredAsThousandths) {
    StoreDword(u"fUITransparency", 500);
    CAppConfig config;
    EXPECT_EQ(config.GetData().fUITransparency, 0.5f);
    TakeLog();

    config.GetData().fUITransparency = 0.25f;
    config.GetData().fBackLuminance = 0.009f; // 8.99999 thousandths in binary: rounded, not cut
    ASSERT_TRUE(config.SaveConfig());
    // The log shows the stored thousandths in hexadecimal, not the float: 0.25 becomes 250, which
    // is 0xFA.
    EXPECT_EQ(TakeLog(), ">>>>>Save [fBackLuminance] :0x9\n>>>>>Save [fUITransparency] :0xFA\n");
    EXPECT_EQ(RawDword(u"fUITransparency"), 250u);
    EXPECT_EQ(RawDword(u"fBackLuminance"), 9u);

    config.GetData().fUITransparency = -0.5f;
    ASSERT_TRUE(config.SaveConfig());
    // The sign travels as two's complement in the unsigned DWORD, so loading has to read it back
    // as signed to arrive at -0.5.
    EXPECT_EQ(RawDword(u"fUITransparency"), static_cast<DWORD>(-500));
    EXPECT_EQ(CAppConfig().GetData().fUITransparency, -0.5f);
}

TEST_F(AppConfigTest, ByteArraysAreWrittenWholeWithTheirExactSizes) {
    struct Case {
        const WCHAR* name;
        size_t size;
        // A plain function pointer is enough because the lambdas below capture nothing. It is
        // called once for the saved record and again for the reloaded one.
        BYTE* (*bytes)(AppConfigData&);
        const char* log;
    };
    const Case cases[] = {
        {u"dwKeyVolt", 16, [](AppConfigData& d) { return reinterpret_cast<BYTE*>(d.dwKeyVolt); },
         ">>>>>Save [dwKeyVolt] \n"},
        {u"idUIList", 32, [](AppConfigData& d) { return d.idUIList; }, ">>>>>Save [idUIList] \n"},
        {u"iEQCenterFreq", 3, [](AppConfigData& d) { return d.iEQCenterFreq; },
         ">>>>>Save [iEQCenterFreq] [3,9,1] \n"},
        {u"iGEQ", 10, [](AppConfigData& d) { return d.iGEQ; }, ">>>>>Save [iGEQ] [7,9,7,7,7,7,7,7,7,7] \n"},
    };
    // The cases share one registry key, so arrays saved by earlier rounds are still stored. They
    // load back unchanged and must not be logged or written again.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        CAppConfig config;
        BYTE* bytes = c.bytes(config.GetData());
        // Only the second byte changes, yet the whole array must be written. The expected log
        // lines show the defaults around it, such as 3,9,1 where 3,2,1 was loaded.
        bytes[1] = 9;
        TakeLog();
        ASSERT_TRUE(config.SaveConfig());
        EXPECT_EQ(TakeLog(), c.log);
        auto raw = Raw(c.name);
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(raw->type, REG_BINARY);
        EXPECT_EQ(raw->bytes, Bytes(bytes, c.size));

        CAppConfig again;
        EXPECT_EQ(Bytes(c.bytes(again.GetData()), c.size), Bytes(bytes, c.size));
    }
}

TEST_F(AppConfigTest, KeyVoltageHoldsFourLittleEndianWords) {
    CAppConfig config;
    // Only the first and last words are set, and every byte in them differs, so a swapped byte or
    // a misplaced word cannot go unnoticed. 0x04030201 must be stored as 1, 2, 3, 4 at offset 0,
    // and 0x100F0E0D as 0x0D to 0x10 at offset 12, with eight zero bytes between.
    config.GetData().dwKeyVolt[0] = 0x04030201;
    config.GetData().dwKeyVolt[3] = 0x100F0E0D;
    ASSERT_TRUE(config.SaveConfig());
    auto raw = Raw(u"dwKeyVolt");
    ASSERT_TRUE(raw.has_value());
    std::vector<BYTE> expected(16, 0);
    for (int i = 0; i < 4; ++i)
        expected[i] = static_cast<BYTE>(1 + i);
    for (int i = 0; i < 4; ++i)
        expected[12 + i] = static_cast<BYTE>(0x0D + i);
    EXPECT_EQ(raw->bytes, expected);
}

TEST_F(AppConfigTest, LoadOnlyValuesAreNeverWritten) {
    StoreDword(u"bSnapshotEnable", 1);
    CAppConfig config;
    EXPECT_EQ(config.GetData().bSnapshotEnable, 1);
    // One of the two changed values exists in the registry and the other does not: the first must
    // keep its stored 1, and the second must not be created.
    config.GetData().bSnapshotEnable = 0;
    config.GetData().iLEDBrightnessDefault = 70;
    TakeLog();
    EXPECT_TRUE(config.SaveConfig());
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(RawDword(u"bSnapshotEnable"), 1u);
    EXPECT_FALSE(Raw(u"iLEDBrightnessDefault").has_value());
}

TEST_F(AppConfigTest, LogLinesFollowEachValuesForm) {
    CAppConfig config;
    AppConfigData& d = config.GetData();
    d.idCurSRC = 0x30000;
    d.bAutoStartNavi = 1;
    d.iAudioBalance = -3;
    d.bMCUSoftwareUpdateFlag = 1;
    TakeLog();
    ASSERT_TRUE(config.SaveConfig());
    // The form depends on the value and not on its type alone: one flag is logged as 0x1 and
    // another as plain 1. The lines also follow the save order, so iAudioBalance comes last
    // although it was set before bMCUSoftwareUpdateFlag.
    EXPECT_EQ(TakeLog(), ">>>>>Save [idCurSRC] :0x30000\n"
                         ">>>>>Save [bMCUSoftwareUpdateFlag] :0x1\n"
                         ">>>>>Save [bAutoStartNavi] :1\n"
                         ">>>>>Save [iAudioBalance] :-3\n");
    EXPECT_EQ(RawDword(u"iAudioBalance"), static_cast<DWORD>(-3));
    EXPECT_EQ(CAppConfig().GetData().iAudioBalance, -3);
}
