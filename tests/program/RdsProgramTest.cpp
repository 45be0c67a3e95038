// RDS in a running shell on the simulated tuner, driven from outside with velmora-sim: the tuned
// station's name and text, held-back answers, an AF jump on a fading transmitter, the station files the
// orderly close writes and the AF list they give the next start; a traffic announcement on another
// source, its end and its cancel bar.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "VelmoraUiFixture.h"

namespace {

constexpr const char* kRadioSource = "196608"; // 0x30000

// One 116-byte record of the RDS database as the shell writes it.
struct StoredStation {
    unsigned pi = 0;
    std::vector<int> af;
};

std::vector<StoredStation> StoredStations(const std::string& bytes) {
    constexpr size_t kRecord = 116, kPI = 8, kAFFilled = 90, kAFCodes = 91;
    std::vector<StoredStation> out;
    for (size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        StoredStation s;
        s.pi = p[kPI] | p[kPI + 1] << 8;
        for (int i = 0; i < p[kAFFilled] && i < 25; ++i)
            s.af.push_back(p[kAFCodes + i]);
        out.push_back(s);
    }
    return out;
}

class RdsProgram : public VelmoraUi {
protected:
    void SetUp() override {
        VelmoraUi::SetUp();
        root = SkinnedRoot();
    }
    void Launch(const std::vector<std::pair<std::string, std::string>>& settings) {
        for (const auto& [name, value] : settings)
            ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", name, "dword", value}), 0);
        ASSERT_TRUE(StartShell(root, {}, "200"));
        ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    }
    // The command (id and value in hex, as mcu frames shows them) went to the MCU.
    bool Sent(const std::string& command) {
        return Eventually(
            [&] { return Contains(Sim(root, "mcu frames"), "command id " + command + " sum ok"); });
    }
    bool Tuned(const std::string& khz) {
        return Eventually([&] { return Contains(Sim(root, "radio status"), "fm " + khz + " kHz"); });
    }
    // The page the shell showed before the log's offset at: the last page change's target.
    std::string PageBefore(size_t at) {
        const std::string text = ShellLog().substr(0, at);
        const size_t change = text.rfind("OnPanelChange]");
        const size_t arrow = change == std::string::npos ? change : text.find("->0x", change);
        return arrow == std::string::npos ? "" : text.substr(arrow + 2, text.find(']', arrow) - arrow - 2);
    }
    std::string FileOf(const std::string& name) { return ReadFile(root + "/ResidentFlash/Radio/" + name); }

    std::string root;
};

} // namespace

TEST_F(RdsProgram, TheTunedStationIsNamedFollowedAndKeptOverARestart) {
    ASSERT_NO_FATAL_FAILURE(Launch({{"idCurSRC", kRadioSource}, {"bRadioRDS", "1"}, {"bRadioAF", "1"}}));
    ASSERT_EQ(Sim(root, "radio tune 95300"), "");
    ASSERT_TRUE(Logged("####: CPanelRadioMain::SetPS: COAST FM\r\n"));
    ASSERT_TRUE(Logged("####: CPanelRadioMain::SetRT: Coast FM - the hits of the coast\r\n"));
    // Answers held back past the queries' 200 ms fail them; the task goes on once they come in time.
    size_t mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "radio delay 300"), "");
    EXPECT_TRUE(LoggedAfter(mark, "QueryQuality FAILED!\r\n"));
    ASSERT_EQ(Sim(root, "radio delay 0"), "");
    // The tuned transmitter fades: the radio jumps to the network's other one and keeps the name.
    Sim(root, "mcu frames clear");
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "radio fade 95300 20 1000"), "");
    ASSERT_TRUE(LoggedAfter(mark, "==>AF Search: jump 106800000\r\n"));
    EXPECT_TRUE(Sent("41 value 04")) << "an AF jump";
    EXPECT_TRUE(Tuned("106800"));
    EXPECT_EQ(ShellLog().find("####: CPanelRadioMain::SetPS: NULL", mark), std::string::npos);
    // The orderly close keeps the station as a power-off does: its PI and AF codes, its PI in the list.
    QuitShell();
    EXPECT_TRUE(Contains(log, "............CPanelRadioWrapper:: OnSystemPowerStatePrepare:0")) << log;
    bool kept = false;
    std::string stored;
    for (StoredStation s : StoredStations(FileOf("RdsDatabase.dat"))) {
        std::sort(s.af.begin(), s.af.end()); // in the order the last transmitter sent them
        kept |= s.pi == 0xD3C1 && s.af == std::vector<int>{78, 193};
        stored += " " + std::to_string(s.pi) + ":" + std::to_string(s.af.size());
    }
    EXPECT_TRUE(kept) << "95.3 and 106.8 MHz under PI D3C1;" << stored;
    EXPECT_TRUE(Contains(FileOf("RdsList.dat"), "\xC1\xD3"));
    // The next start finds the list in the database while the station sends none.
    ASSERT_TRUE(StartShell(root, {}, "200"));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    for (const char* khz : {"95300", "106800"})
        ASSERT_EQ(SimCode(root, std::string("radio set ") + khz + " af="), 0);
    ASSERT_EQ(Sim(root, "radio tune 95300"), "");
    EXPECT_TRUE(Logged("==>AF: SearchDatabaseByAF 95300000, Num=2\r\n"));
    QuitShell();
}

// The unit starts on media waiting for its drive, so no audio plays (its audio source stays "none" after
// the announcement: the controller does not switch to none).
TEST_F(RdsProgram, AnAnnouncementTakesAnotherSourceAndGivesItBackOrIsCancelled) {
    ASSERT_NO_FATAL_FAILURE(Launch({{"idCurSRC", "131072"}, {"bRadioRDS", "1"}, {"bRadioTA", "1"}}));
    ASSERT_EQ(Sim(root, "radio tune 95300"), "");
    size_t mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "radio ta 95300 on"), "");
    ASSERT_TRUE(LoggedAfter(mark, "............OnTAStatus: 1..............\r\n"));
    const std::string page = PageBefore(ShellLog().find("OnTAStatus: 1", mark));
    EXPECT_TRUE(LoggedAfter(mark, "[" + page + "->0x30000]")) << "the radio page";
    EXPECT_TRUE(LoggedAfter(mark, "@@@OnRadioCommand 28,1\r\n")) << "entered for the announcement";
    EXPECT_TRUE(Contains(Sim(root, "audio"), "source 0x0\n")) << "the radio's audio";
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "radio ta 95300 off"), "");
    ASSERT_TRUE(LoggedAfter(mark, "............OnTAStatus: 0..............\r\n"));
    EXPECT_TRUE(LoggedAfter(mark, "[0x30000->" + page + "]")) << "the page given back";
    EXPECT_TRUE(LoggedAfter(mark, "OnSwitchMediaClassSRC]: wParam:20000")) << "the source given back";
    // The next one is ended by its cancel bar.
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "radio ta 95300 on"), "");
    ASSERT_TRUE(LoggedAfter(mark, "............OnTAStatus: 1..............\r\n"));
    EXPECT_TRUE(Eventually([&] {
        Sim(root, "touch tap 400 430");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return ShellLog().find("@@@OnRadioCommand 29,", mark) != std::string::npos;
    }));
    EXPECT_TRUE(LoggedAfter(mark, "............OnTAStatus: 0..............\r\n"));
    EXPECT_TRUE(LoggedAfter(mark, "[0x30000->" + page + "]"));
    // The media source given back opens again; a close during its open would leave its posted steps.
    EXPECT_TRUE(Eventually(
        [&] { return ShellCount("Stop AA auto launch") == ShellCount("Restore AA auto launch setting"); }));
    QuitShell();
}
