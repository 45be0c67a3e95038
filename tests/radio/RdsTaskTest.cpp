// The RDS task against the simulated tuner, on the manual clock: names and text of the tuned station,
// the database across a power cycle, traffic announcements on another source, AF following, failing
// queries, and stops in the middle of each.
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
    EXPECT_EQ(std::vector<BYTE>(stored[0].af.codes, stored[0].af.codes + stored[0].af.byFilled),
              (std::vector<BYTE>{78, 111, 115}));
    EXPECT_EQ(main.GetFreqPI(95300000), 0xD3C1u);
    EXPECT_TRUE(std::filesystem::exists(radio / "RdsList.dat"));
}
