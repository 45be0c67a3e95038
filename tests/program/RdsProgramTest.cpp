// RDS in a running shell on the simulated tuner, driven from outside with velmora-sim: the tuned
// station's name and text, held-back answers, an AF jump on a fading transmitter, the station files the
// orderly close writes and the AF list they give the next start; a traffic announcement on another
// source, its end and its cancel bar.
#include <filesystem>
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
        root = dir + "/root";
        std::filesystem::create_directories(root + "/ResidentFlash/VelmoraUI/Skins");
        std::filesystem::copy_file(VELMORA_DEFAULT_SKIN,
                                   root + "/ResidentFlash/VelmoraUI/Skins/skin_velmora.skn");
    }
    void Launch(const std::vector<std::pair<std::string, std::string>>& settings) {
        for (const auto& [name, value] : settings)
            ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", name, "dword", value}), 0);
        ASSERT_TRUE(StartShell(root, {}, "200"));
        ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    }
    // The command (id and value in hex, as mcu frames shows them) went to the MCU.
    bool Sent(const std::string& command) {
        return Eventually([&] {
            return Contains(Sim(root, "mcu frames"), "command id " + command + " sum ok");
        });
    }
    bool Tuned(const std::string& khz) {
        return Eventually([&] { return Contains(Sim(root, "radio status"), "fm " + khz + " kHz"); });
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
    for (const StoredStation& s : StoredStations(FileOf("RdsDatabase.dat")))
        kept |= s.pi == 0xD3C1 && s.af == std::vector<int>{78, 193};
    EXPECT_TRUE(kept) << "95.3 and 106.8 MHz under PI D3C1";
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
