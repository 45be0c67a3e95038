// The RDS task against the simulated tuner, on the manual clock: names and text of the tuned station,
// the database across a power cycle, traffic announcements on another source, AF following, failing
// queries, and stops in the middle of each.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "radio/RdsDatabaseCodec.h"
#include "RdsFixture.h"

namespace {

std::u16string Text(const WCHAR* p) {
    return p ? std::u16string(p) : std::u16string();
}

std::vector<BYTE> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(RdsTest, TheTunedStationsNameAndTextAreShownAndKept) {
    Start();
    Run(9000);
    EXPECT_EQ(wrapper.GetRdsTask()->GetMode(), CRdsTask::kIdle) << "nothing in the first ten seconds";
    ASSERT_TRUE(RunUntil([&] { return Text(main.GetNameText()) == u"COAST FM"; }, 5000));
    EXPECT_TRUE(Logged("####: CPanelRadioMain::SetPS: COAST FM\r\n"));
    EXPECT_TRUE(Logged("=====RDS Task: common process start\r\n"));
    ASSERT_TRUE(RunUntil([&] { return Text(main.GetRadioText()) == u"Hits of the coast"; }, 5000));
    EXPECT_TRUE(Logged("####: CPanelRadioMain::SetRT: Hits of the coast\r\n"));
    // A power-off keeps the station: its PI and AF list in the database, its PI in the name list.
    wrapper.OnSystemPowerStatePrepare(0);
    main.OnSystemPowerStatePrepare(0);
    const auto radio = m_root / "ResidentFlash" / "Radio";
    std::vector<RdsStationRecord> stored;
    const auto db = ReadFile(radio / "RdsDatabase.dat");
    CRdsDatabaseCodec::Decode(db.data(), db.size(), &stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].wPI, 0xD3C1);
    EXPECT_EQ(stored[0].af.byCount, 3);
    // In the order the groups came from where the decoding began.
    std::vector<BYTE> codes(stored[0].af.codes, stored[0].af.codes + stored[0].af.byFilled);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<BYTE>{78, 111, 115}));
    EXPECT_EQ(main.GetFreqPI(95300000), 0xD3C1u);
    EXPECT_TRUE(std::filesystem::exists(radio / "RdsList.dat"));
}

class RdsTATest : public RdsTest {
protected:
    void StartOnMedia() {
        config.GetData().bRadioTA = 1;
        config.GetData().idCurPanel = 0x10002;
        Start(95300, kMediaSource);
    }
    bool Begun() { return wrapper.IsTAActive(); }
    std::optional<SwitchPageRequest> LastPage() const {
        auto pages = Messages(WM_MSG_SWITCH_PAGE);
        return pages.empty() ? std::nullopt : pages.back().page;
    }
};

TEST_F(RdsTATest, AnAnnouncementTakesTheSourceAndGivesItBack) {
    StartOnMedia();
    Sim({"ta", "101700", "on"});
    ASSERT_TRUE(RunUntil([&] { return Begun(); }, 30000));
    EXPECT_TRUE(Logged("=====RDS Task: TA searching start\r\n"));
    EXPECT_TRUE(Logged("............OnTAStatus: 1..............\r\n"));
    EXPECT_EQ(wrapper.GetCurFreq(), 101700000u);
    EXPECT_EQ(audioSrc, 0) << "the radio's audio";
    ASSERT_TRUE(LastPage());
    EXPECT_EQ(LastPage()->idClass, 3);
    EXPECT_EQ(LastPage()->para, 0x10000);
    EXPECT_TRUE(main.IsTAOverlayShown());
    EXPECT_FALSE(main.IsAvailable()) << "the radio page cannot be left";
    EXPECT_EQ(Messages(WM_MSG_TA_STATUS).size(), 1u);
    // Flags that drop 3 s in still hold the announcement until 5 s have passed.
    const DWORD begun = wrapper.GetTAStartTick();
    Run(3000 - (GetTickCount() - begun));
    Sim({"ta", "101700", "off"});
    ASSERT_TRUE(RunUntil([&] { return !Begun(); }, 10000));
    EXPECT_GT(GetTickCount() - begun, CRdsTask::kTAMinimumMs);
    EXPECT_EQ(config.GetData().idCurSRC, kMediaSource) << "the interrupted source is back";
    EXPECT_EQ(audioSrc, 1);
    ASSERT_TRUE(LastPage());
    EXPECT_EQ(MAKE_PANEL_ID(LastPage()->idClass, LastPage()->idPanel), 0x10002u);
    EXPECT_FALSE(main.IsTAOverlayShown());
    EXPECT_TRUE(main.IsAvailable());
    EXPECT_EQ(Messages(WM_MSG_TA_STATUS).back().wParam, 0u);
    // The search stays on the station for a minute after it.
    Run(20000, 50);
    EXPECT_EQ(wrapper.GetRdsTask()->GetScanFreq(), 101700000u);
}

TEST_F(RdsTATest, TheCancelButtonEndsItAndKeepsAnnouncementsAwayForAQuarterHour) {
    StartOnMedia();
    Sim({"ta", "101700", "on"});
    ASSERT_TRUE(RunUntil([&] { return Begun(); }, 30000));
    // A touch elsewhere goes nowhere; a release on the bar ends the announcement.
    TouchPoint off{400, 100};
    main.OnTouchDown(&off);
    main.OnTouchUp(&off);
    EXPECT_TRUE(Begun());
    TouchPoint bar{400, 440};
    main.OnTouchDown(&bar);
    main.OnTouchUp(&bar);
    Settle();
    EXPECT_FALSE(Begun());
    EXPECT_EQ(config.GetData().idCurSRC, kMediaSource);
    Run(14 * 60000, 1000);
    EXPECT_FALSE(Begun()) << "the station still announces, but the user said no";
    ASSERT_TRUE(RunUntil([&] { return Begun(); }, 3 * 60000));
    EXPECT_GT(GetTickCount() - wrapper.GetTACancelTick(), CRdsTask::kTACancelHoldMs);
}

TEST_F(RdsTATest, OneHitIsNoAnnouncement) {
    // A station whose TA bit comes in one name group only: fed as raw groups, then its own groups say none.
    config.GetData().bRadioTA = 1;
    Start(101700, kMediaSource);
    Sim({"groups", "101700", "C0DE0410202043490000"});
    Run(30000, 50);
    EXPECT_FALSE(Begun());
    EXPECT_FALSE(Logged("OnTAStatus: 1"));
}

TEST_F(RdsTATest, InRegion7TheScanStepsTwoHundredKilohertz) {
    config.GetData().bRadioTA = 1;
    std::vector<velmora::sim::McuTuner::Report> reports;
    mcu.Tuner().OnCommand(31, 7, velmora::Clock::NowMs());
    mcu.Tuner().Knob(87500, velmora::Clock::NowMs(), &reports, &m_airError);
    Start(87500, kMediaSource);
    commands.clear();
    ASSERT_TRUE(RunUntil([&] { return Tuned().size() >= 104; }, 60000));
    const std::vector<DWORD> tuned = Tuned();
    for (size_t i = 0; i < 102; ++i)
        ASSERT_EQ(tuned[i], 87700000u + 200000u * i) << i;
    EXPECT_EQ(tuned[102], 87500000u) << "past 107.9 MHz it starts again";
    EXPECT_EQ(tuned[103], 87700000u);
}

TEST_F(RdsTATest, ATaskStoppedDuringAnAnnouncementEndsItFirst) {
    StartOnMedia();
    Sim({"ta", "101700", "on"});
    ASSERT_TRUE(RunUntil([&] { return Begun(); }, 30000));
    SendRadioCommand(RADIO_CMD_ENABLE_RDS, 0x10000);
    Settle();
    EXPECT_FALSE(wrapper.IsRdsTaskRunning());
    EXPECT_FALSE(Begun());
    EXPECT_FALSE(main.IsTAOverlayShown());
    EXPECT_TRUE(main.IsAvailable());
    EXPECT_EQ(config.GetData().idCurSRC, kMediaSource);
    EXPECT_TRUE(Logged("<RdsProcess> QUIT...\r\n"));
    // The tuner goes back to where the search found it.
    EXPECT_EQ(Tuned().back(), 95300000u);
}

class RdsAFTest : public RdsTest {
protected:
    void StartFollowing() {
        config.GetData().bRadioAF = 1;
        Start(95300);
        ASSERT_TRUE(RunUntil([&] { return wrapper.GetRdsTask()->GetCurrentPI() == 0xD3C1; }, 15000));
    }
};

TEST_F(RdsAFTest, AFadingStationIsFollowedToAStrongerOneWithItsPI) {
    StartFollowing();
    ASSERT_TRUE(RunUntil([&] { return Text(main.GetNameText()) == u"COAST FM"; }, 5000));
    // 99.0 MHz is stronger but another programme; 98.6 MHz is off the air for now.
    Sim({"fade", "98600", "0"});
    Sim({"fade", "95300", "20", "1000"});
    ASSERT_TRUE(RunUntil([&] { return Logged("==>AF Search: return back 95300000\r\n"); }, 40000));
    EXPECT_EQ(wrapper.GetCurFreq(), 95300000u);
    EXPECT_FALSE(Logged("==>AF Search: jump"));
    // The network's other transmitter comes up: the radio follows it and keeps the name.
    Sim({"fade", "98600", "60"});
    ASSERT_TRUE(RunUntil([&] { return wrapper.GetCurFreq() == 98600000; }, 40000));
    EXPECT_TRUE(Logged("==>AF Search: jump 98600000\r\n"));
    EXPECT_GE(Count(65, 4), 1) << "an AF jump";
    EXPECT_EQ(Text(main.GetNameText()), u"COAST FM");
    EXPECT_EQ(wrapper.GetRdsTask()->GetCurrentPI(), 0xD3C1);
}

TEST_F(RdsAFTest, AfterARestartTheListComesFromTheDatabase) {
    RdsStationRecord r{};
    r.wPI = 0xD3C1;
    r.dwFreq = 95300000;
    r.af = {3, 3, {78, 111, 115}};
    std::vector<BYTE> bytes;
    CRdsDatabaseCodec::Append(r, &bytes);
    std::filesystem::create_directories(m_root / "ResidentFlash" / "Radio");
    std::ofstream(m_root / "ResidentFlash" / "Radio" / "RdsDatabase.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Sim({"set", "95300", "af="}); // this transmitter sends no list
    config.GetData().bRadioAF = 1;
    Start(95300);
    ASSERT_TRUE(RunUntil([&] { return Logged("==>AF: SearchDatabaseByAF 95300000, Num=3\r\n"); }, 20000));
    EXPECT_TRUE(Logged("==>AF: AutoUpdateAFinfo [953]\r\n"));
}

TEST_F(RdsTest, HeldBackAnswersFailTheQueriesAndTheTaskGoesOn) {
    Start();
    Sim({"delay", "300"});
    Run(14000);
    EXPECT_TRUE(Logged("<RdsCommonProcess> QueryQuality FAILED!\r\n"));
    EXPECT_EQ(Text(main.GetNameText()), u"");
    Sim({"delay", "0"});
    Run(1000); // the answers still held come in the meantime
    ASSERT_TRUE(RunUntil([&] { return Text(main.GetNameText()) == u"COAST FM"; }, 10000));
}

// The GUI thread may draw for longer than a query waits: the answers reach the task all the same.
TEST_F(RdsTest, QueriesAreAnsweredWhileTheGuiThreadIsBusy) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return Text(main.GetNameText()) == u"COAST FM"; }, 30000));
    const int asked = Count(75, 0);
    RunWhileGuiBusy(1500);
    EXPECT_GT(Count(75, 0), asked + 3) << "the queries went on";
    for (const char* query : {"QueryQuality FAILED!", "GetRDSStatus FAILED!", "GetRDSBlockData FAILED!"})
        EXPECT_FALSE(Logged(query)) << query;
    Run(100);
    EXPECT_EQ(Text(main.GetNameText()), u"COAST FM");
}

TEST_F(RdsAFTest, TheShellClosesCleanlyDuringASweep) {
    StartFollowing();
    ASSERT_TRUE(RunUntil([&] { return Logged("****<DetectAFSignal>") || Logged("QUERY_SIGNAL"); }, 20000) ||
                wrapper.GetRdsTask()->GetMode() == CRdsTask::kAF);
    // The fixture's wrapper goes first at the end, with the task in the middle of its work.
}

TEST_F(RdsTATest, TheShellClosesCleanlyDuringASearch) {
    StartOnMedia();
    ASSERT_TRUE(RunUntil([&] { return wrapper.GetRdsTask()->GetMode() == CRdsTask::kTASearch; }, 20000));
    Run(500);
}
