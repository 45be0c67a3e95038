// The radio screen: what the tuner's items show, the radio commands of its buttons, the scale under a
// finger, the quick favourites and the station names, and its two files.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "radio/RadioStationFile.h"
#include "RadioFixture.h"
#include "shell/ResString.h"

namespace {

using RadioCommandList = std::vector<std::pair<int, int>>;

class RadioMainTest : public RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        s_wrapper = nullptr; // the commands are only recorded
    }
    void CreateMain() {
        main.Initialize(0x30000, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        main.SetCommander(&link);
    }
    void MainPackage(int region, int band, DWORD hz) {
        link.items[16] = static_cast<BYTE>(region);
        link.items[129] = static_cast<BYTE>(band);
        link.items[131] = static_cast<BYTE>(band ? hz / 100000 : hz / 1000000);
        link.items[132] = static_cast<BYTE>(band ? hz / 1000 % 100 : hz / 10000 % 100);
        main.OnMCUCmd(0, reinterpret_cast<LPARAM>(&link));
    }
    void MainItem(int id, BYTE value) {
        link.items[id] = value;
        main.OnMCUCmd(0x10000 + id, reinterpret_cast<LPARAM>(&link));
    }
    void MainReport(DWORD hz) {
        const int band = link.items[129];
        link.items[131] = static_cast<BYTE>(band ? hz / 100000 : hz / 1000000);
        MainItem(132, static_cast<BYTE>(band ? hz / 1000 % 100 : hz / 10000 % 100));
    }
    RadioCommandList Take() {
        RadioCommandList out = RadioCommands();
        Clear();
        return out;
    }
    void Touch(char what, int x, int y) {
        TouchPoint pt{x, y};
        if (what == 'd')
            main.OnTouchDown(&pt);
        else if (what == 'm')
            main.OnTouchMove(&pt);
        else
            main.OnTouchUp(&pt);
    }
    std::filesystem::path FileOf(const std::string& name) {
        return m_root / "ResidentFlash" / "Radio" / name;
    }
    std::u16string Text(const WCHAR* text) { return text ? text : u""; }
};

RadioStationRecord Station(DWORD band, const std::u16string& name, DWORD freq, DWORD pi = 0,
                           DWORD size = 84) {
    RadioStationRecord r{};
    r.dwSize = size;
    r.dwBand = band;
    for (size_t i = 0; i < name.size() && i < 31; ++i)
        r.szName[i] = name[i];
    r.dwFreq = freq;
    r.dwPI = pi;
    return r;
}

} // namespace

TEST_F(RadioMainTest, TheTunersItemsShowOnTheScreen) {
    CreateMain();
    MainPackage(0, 0, 95300000);
    EXPECT_EQ(Text(main.GetFrequencyText()), u"95.30");
    EXPECT_EQ(main.GetBand(), 0);
    EXPECT_EQ(Text(main.Control(CPanelRadioMain::IDC_UNIT).GetCaption()), u"MHz");
    EXPECT_EQ(Text(main.GetRegionCaption()), u"Europe");
    MainItem(19, 1);
    EXPECT_EQ(Text(main.Control(CPanelRadioMain::IDC_STEREO).GetCaption()), u"STEREO");
    MainItem(19, 2);
    EXPECT_EQ(Text(main.Control(CPanelRadioMain::IDC_STEREO).GetCaption()), u"MONO");
    MainItem(19, 7);
    EXPECT_EQ(main.GetStereoState(), 0);
    MainItem(20, 1);
    EXPECT_TRUE(main.IsLocShown());
    MainItem(129, 1);
    MainReport(1629000);
    EXPECT_EQ(Text(main.GetFrequencyText()), u"1629");
    EXPECT_EQ(Text(main.Control(CPanelRadioMain::IDC_UNIT).GetCaption()), u"KHz");
    // Region 2's captions and bands; 14 keeps them, 17 is ignored.
    MainItem(16, 2);
    EXPECT_EQ(Text(main.GetRegionCaption()), u"Eastern Europe");
    MainItem(16, 14);
    EXPECT_EQ(main.GetRegion(), 14);
    MainItem(129, 0);
    EXPECT_EQ(main.Scale().Start(), 0.0f) << "region 2's FM band starts at 65 MHz";
    MainItem(16, 17);
    EXPECT_EQ(main.GetRegion(), 14);
}

TEST_F(RadioMainTest, ButtonsSendTheirRadioCommands) {
    CreateMain();
    MainPackage(0, 0, 95300000);
    Take();
    using M = CPanelRadioMain;
    const std::vector<std::pair<std::pair<int, int>, RadioCommandList>> cases = {
        {{M::IDC_NEXT, 1}, {{RADIO_CMD_NEXT_STATION, 0}}},
        {{M::IDC_NEXT, 2}, {{RADIO_CMD_SEEK, 225}}},
        {{M::IDC_PREV, 1}, {{RADIO_CMD_PREV_STATION, 0}}},
        {{M::IDC_PREV, 2}, {{RADIO_CMD_SEEK, 224}}},
        {{M::IDC_STEP_UP, 1}, {{RADIO_CMD_STEP, 225}}},
        {{M::IDC_STEP_DOWN, 1}, {{RADIO_CMD_STEP, 224}}},
        {{M::IDC_FM, 1}, {{RADIO_CMD_SET_BAND, 0}}},
        {{M::IDC_AM, 1}, {{RADIO_CMD_SET_BAND, 1}}},
        {{M::IDC_SCAN, 1}, {{RADIO_CMD_AUTO_SEARCH, 1}}},
        {{M::IDC_FAVORITE, 1}, {{RADIO_CMD_TOGGLE_FAVORITE, 95300000}}},
        {{M::IDC_REGION, 1}, {{RADIO_CMD_SET_REGION, 0x10002}}},
    };
    for (const auto& [press, commands] : cases) {
        main.HandleControlMSG(press.first, press.second, 0, 0);
        EXPECT_EQ(Take(), commands) << press.first << " " << press.second;
    }
    EXPECT_EQ(config.GetData().idRadioRegion, 15u);
    MainItem(16, 2);
    main.HandleControlMSG(M::IDC_REGION, 1, 0, 0);
    EXPECT_EQ(Take(), (RadioCommandList{{RADIO_CMD_SET_REGION, 0x10000}}));
    EXPECT_EQ(config.GetData().idRadioRegion, 4u);
    MainItem(16, 1);
    main.HandleControlMSG(M::IDC_REGION, 1, 0, 0);
    EXPECT_TRUE(Take().empty()) << "only regions 0 and 2 toggle";
    // The list opens from its button, not while a scan runs.
    main.HandleControlMSG(M::IDC_LIST, 1, 0, 0);
    ASSERT_EQ(Messages(WM_MSG_SWITCH_PAGE).size(), 1u);
    EXPECT_EQ(Messages(WM_MSG_SWITCH_PAGE)[0].page->idClass, 3);
    EXPECT_EQ(Messages(WM_MSG_SWITCH_PAGE)[0].page->idPanel, 1);
    Clear();
    MainItem(9, 3);
    main.HandleControlMSG(M::IDC_LIST, 1, 0, 0);
    EXPECT_TRUE(Messages(WM_MSG_SWITCH_PAGE).empty());
}

TEST_F(RadioMainTest, AScanOpensTheListOnlyWhenThePreviousOneEndedThreeSecondsBefore) {
    CreateMain();
    MainPackage(0, 0, 87500000);
    MainItem(9, 3);
    velmora::Clock::Advance(4000);
    MainItem(9, 0);
    EXPECT_TRUE(main.IsListDueAfterScan());
    MainItem(9, 3);
    EXPECT_FALSE(main.IsListDueAfterScan()) << "any other change of item 9 takes it back";
    velmora::Clock::Advance(2000);
    MainItem(9, 0); // less than 3 s after the first scan's end
    EXPECT_FALSE(main.IsListDueAfterScan());
    MainItem(9, 3);
    velmora::Clock::Advance(3500);
    MainItem(9, 0);
    EXPECT_TRUE(main.IsListDueAfterScan());
    // Entering the page after the scan ended elsewhere does not open the list.
    main.OnEnterPanel(0, 0, nullptr);
    EXPECT_FALSE(main.IsListDueAfterScan());
}

TEST_F(RadioMainTest, TheScaleShowsTheDragLiveAndTunesOnRelease) {
    CreateMain();
    MainPackage(0, 0, 87500000);
    main.OnQuitPanel(0, 0, nullptr); // the scale snaps to its target, as its frames would move it
    Take();
    Touch('d', 400, 440);
    velmora::Clock::Advance(50);
    Touch('m', 360, 440);
    EXPECT_EQ(Text(main.GetFrequencyText()), u"87.90");
    velmora::Clock::Advance(50);
    Touch('m', 300, 440);
    EXPECT_EQ(Text(main.GetFrequencyText()), u"88.50");
    Touch('u', 300, 440);
    EXPECT_EQ(Take(), (RadioCommandList{{RADIO_CMD_TUNE, 88500000}}));
    // The tuner's answer moves the scale there.
    MainReport(88500000);
    EXPECT_EQ(main.Scale().Target(), -150.0f);
    // To AM and back: the FM frequency, the same as before, goes on the scale again.
    MainItem(129, 1);
    MainReport(999000);
    EXPECT_EQ(main.Scale().Target(), -499.0f);
    MainItem(129, 0);
    MainReport(88500000);
    EXPECT_EQ(main.Scale().Target(), -150.0f);
    // A tap left of the band's start tunes its end.
    main.OnQuitPanel(0, 0, nullptr); // the scale snaps to its target
    velmora::Clock::Advance(1000);
    MainReport(87500000);
    main.OnQuitPanel(0, 0, nullptr);
    Touch('d', 230, 440);
    Touch('u', 230, 440);
    EXPECT_EQ(Take(), (RadioCommandList{{RADIO_CMD_TUNE, 108000000}}));
}

TEST_F(RadioMainTest, QuickFavouritesStoreRecallAndRemove) {
    CreateMain();
    MainPackage(0, 0, 95300000);
    Take();
    // A tap on an empty slot stores the frequency there and makes it a favourite.
    main.HandleControlMSG(CPanelRadioMain::IDC_QUICK_FAV_FIRST + 3, 1, 0, 0);
    EXPECT_EQ(Take(), (RadioCommandList{{RADIO_CMD_ADD_FAVORITE, 95300000}}));
    EXPECT_EQ(main.QuickFav(0, 3).dwFreq, 95300000u);
    EXPECT_EQ(Text(main.QuickFavButton(3).GetCaption()), u"Unknown");
    EXPECT_EQ(Text(main.QuickFavButton(3).GetSubCaption()), u"95.30");
    // A long press on the slot of the current frequency removes the favourite.
    main.HandleControlMSG(CPanelRadioMain::IDC_QUICK_FAV_FIRST + 3, 2, 0, 0);
    EXPECT_EQ(Take(), (RadioCommandList{{RADIO_CMD_REMOVE_FAVORITE, 95300000}}));
    main.RemoveQuickFav(95300000);
    EXPECT_EQ(main.QuickFav(0, 3).dwFreq, 0u);
    // Storing into the slot that holds it clears it.
    main.StoreQuickFav(95300000, 5);
    main.StoreQuickFav(95300000, 5);
    EXPECT_EQ(main.QuickFav(0, 5).dwFreq, 0u);
    // Toggle with all ten slots filled and the frequency not among them changes nothing.
    for (int i = 0; i < 10; ++i)
        main.StoreQuickFav(88000000 + i * 100000, i);
    main.StoreQuickFav(99900000, -1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(main.QuickFav(0, i).dwFreq, 88000000u + i * 100000) << i;
    // 2.0 MHz is AM for the quick favourites, 2.000001 MHz FM.
    main.StoreQuickFav(2000000, -1);
    EXPECT_EQ(main.QuickFav(1, 0).dwFreq, 2000000u);
    main.StoreQuickFav(2000001, 0);
    EXPECT_EQ(main.QuickFav(0, 0).dwFreq, 2000001u);
    // A recall of a favourite of another region changes the region first, then tunes and sets the PI.
    main.StoreQuickFav(90400000, 9);
    Clear();
    MainItem(16, 2);
    MainPackage(2, 0, 66320000);
    Take();
    main.ShowQuickFav(TRUE, FALSE);
    main.HandleControlMSG(CPanelRadioMain::IDC_QUICK_FAV_FIRST + 9, 1, 0, 0);
    EXPECT_EQ(Take(),
              (RadioCommandList{
                  {RADIO_CMD_SET_REGION, 0}, {RADIO_CMD_TUNE, 90400000}, {RADIO_CMD_SET_PI, 904 << 16}}));
    EXPECT_FALSE(main.IsQuickFavShown());
}

TEST_F(RadioMainTest, StationNamesMergeByFrequencyAndNameTheQuickFavourites) {
    CreateMain();
    MainPackage(0, 0, 95300000);
    main.StoreQuickFav(95300000, 0);
    main.SetPS(u"COAST FM");
    EXPECT_TRUE(main.IsNameShown());
    EXPECT_EQ(Text(main.GetNameText()), u"COAST FM");
    EXPECT_EQ(Text(main.QuickFav(0, 0).szName), u"COAST FM");
    EXPECT_EQ(Text(main.GetFreqPS(95300000)), u"COAST FM");
    // A name with another PI than the slot's leaves the slot's name.
    main.SetFreqPS(95300000, u"OTHER", 0x1234);
    EXPECT_EQ(Text(main.QuickFav(0, 0).szName), u"COAST FM");
    EXPECT_EQ(main.RdsList().size(), 1u);
    EXPECT_EQ(main.GetFreqPI(95300000), 0x1234u);
    main.SetStationPI(0, 5);
    main.SetStationPI(98600000, 0);
    EXPECT_EQ(main.RdsList().size(), 1u);
    main.SetStationPI(98600000, 0xC0DE);
    EXPECT_EQ(main.GetFreqPI(98600000), 0xC0DEu);
    main.SetPS(nullptr);
    EXPECT_FALSE(main.IsNameShown());
    main.SetRT(u"Traffic and weather on the hour, every hour, with the latest news and sport");
    EXPECT_FALSE(Text(main.GetRadioText()).empty());
    main.SetRT(nullptr);
    EXPECT_TRUE(Text(main.GetRadioText()).empty());
}

TEST_F(RadioMainTest, TenCornerTapsSwitchTheDebugViewOn) {
    CreateMain();
    for (int i = 0; i < 9; ++i) {
        Touch('d', 10, 10);
        Touch('u', 10, 10);
    }
    Touch('d', 300, 200); // elsewhere: the count starts again
    Touch('u', 300, 200);
    for (int i = 0; i < 9; ++i) {
        Touch('d', 10, 10);
        Touch('u', 10, 10);
    }
    EXPECT_FALSE(main.IsDebugDisplay());
    Touch('d', 10, 10);
    EXPECT_TRUE(main.IsDebugDisplay());
    EXPECT_EQ(Take(), (RadioCommandList{{RADIO_CMD_SET_DEBUG, 1}}));
    main.SetDebugPIData(0xD3C1, 0x1234);
    EXPECT_EQ(Text(main.GetDebugPIText()), u"PI = D3C1, USER = 1234");
    main.SetDebugPIData(0xFFFF, 0x1234);
    EXPECT_EQ(Text(main.GetDebugPIText()), u"INVALID PI, USER = 1234");
    BYTE list[27] = {0, 1, 54};
    BYTE record[18] = {0xC1, 0xD3, 0, 0, 40, 0};
    main.SetDebugAFList(list);
    main.SetDebugRadioSignalData(54, record);
    EXPECT_EQ(Text(main.GetDebugAFText()), u"AF1:929,D3C1,40,0\n");
    main.ClearDebugData();
    EXPECT_TRUE(Text(main.GetDebugPIText()).empty());
}

TEST_F(RadioMainTest, TheFilesComeBackAfterAPowerOffAndAFailedWriteIsMadeAtTheNext) {
    CreateMain();
    MainPackage(0, 0, 95300000);
    main.StoreQuickFav(95300000, 1);
    main.SetPS(u"COAST FM");
    // The new file cannot be made: nothing is lost, the next power-off writes it.
    std::filesystem::create_directories(FileOf("QuickRadioFav.dat.new") / "x");
    main.OnSystemPowerStatePrepare(0);
    EXPECT_TRUE(Logged("ERROR: radio data file not written,\\ResidentFlash\\Radio\\QuickRadioFav.dat\n"));
    EXPECT_FALSE(std::filesystem::exists(FileOf("QuickRadioFav.dat")));
    EXPECT_EQ(std::filesystem::file_size(FileOf("RdsList.dat")), 84u);
    std::filesystem::remove_all(FileOf("QuickRadioFav.dat.new"));
    main.OnSystemPowerStatePrepare(0);
    EXPECT_EQ(std::filesystem::file_size(FileOf("QuickRadioFav.dat")), 1680u);
    CPanelRadioMain again;
    again.Initialize(0x30000, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(again.QuickFav(0, 1).dwFreq, 95300000u);
    EXPECT_EQ(Text(again.QuickFav(0, 1).szName), u"COAST FM");
    EXPECT_EQ(Text(again.GetFreqPS(95300000)), u"COAST FM");
    EXPECT_TRUE(Logged("total count:20,"));
}

TEST_F(RadioMainTest, DamagedFilesLoadWhatIsGood) {
    std::vector<RadioStationRecord> quick(20, RadioStationRecord{84, 0, 0, {}, 0, 0});
    quick[0] = Station(0, u"ONE", 88100000);
    quick[1] = Station(0, u"TWO", 90400000, 0, 0); // skipped: slot 1 stays as it was
    quick[2] = Station(0, u"", 93700000);
    for (int i = 10; i < 20; ++i)
        quick[i].dwBand = 1;
    std::vector<BYTE> bytes;
    for (const RadioStationRecord& r : quick) {
        CRadioStationCodec::Append(r, &bytes);
        if (r.dwSize != 84)
            bytes[bytes.size() - 84] = 0;
    }
    std::filesystem::create_directories(FileOf(""));
    std::ofstream(FileOf("QuickRadioFav.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Two records of one frequency: one entry with the later name and the later PI.
    std::vector<BYTE> rds;
    CRadioStationCodec::Append(Station(0, u"OLD", 95300000, 0x1111), &rds);
    CRadioStationCodec::Append(Station(0, u"NEW", 95300000, 0x2222), &rds);
    rds.resize(rds.size() + 40, 7); // a partial record at the end
    std::ofstream(FileOf("RdsList.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(rds.data()), rds.size());
    CreateMain();
    EXPECT_EQ(main.QuickFav(0, 0).dwFreq, 88100000u);
    EXPECT_EQ(main.QuickFav(0, 1).dwFreq, 0u);
    EXPECT_EQ(main.QuickFav(0, 2).dwFreq, 93700000u);
    ASSERT_EQ(main.RdsList().size(), 2u) << "ONE's name and the RDS list's 95.3";
    EXPECT_EQ(Text(main.GetFreqPS(95300000)), u"NEW");
    EXPECT_EQ(main.GetFreqPI(95300000), 0x2222u);
}

TEST(RadioTexts, TheRegionCaptionsHaveTheirRussianTexts) {
    EXPECT_EQ(std::u16string(GetResString(191, 11)), u"Европа");
    EXPECT_EQ(std::u16string(GetResString(193, 11)), u"Восточная Европа");
}

// A frequency that has stood for 500 ms is told on: the station counter asked for and the CAN box's
// radio information posted, once.
TEST_F(RadioMainTest, ASettledFrequencyIsToldOnceAfterHalfASecond) {
    CreateMain();
    MainPackage(0, 0, 87500000);
    MainReport(95300000);
    Clear();
    EXPECT_FALSE(main.OnUpdateRadioPlayInfo()) << "too soon";
    velmora::Clock::Advance(500);
    EXPECT_TRUE(main.OnUpdateRadioPlayInfo());
    EXPECT_EQ(RadioCommands(), (RadioCommandList{{RADIO_CMD_UPDATE_STATION_INDEX, 95300000}}));
    EXPECT_EQ(Messages(WM_MSG_RADIO_INFO).size(), 1u);
    EXPECT_FALSE(main.OnUpdateRadioPlayInfo()) << "nothing pending";
}
