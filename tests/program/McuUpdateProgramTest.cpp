// The MCU firmware update from outside: a unit started with the update flag shows the update panel
// alone and asks the simulated MCU every 3 s until it is armed, then sends "\USB Disk\MCU.bin" in
// acknowledged packets, waits for a valid checksum file, rides out refused, dropped and wrongly
// answered packets, and ends by clearing the flag and restarting the unit.
#include "UpdateCases.h"
#include "VelmoraUiFixture.h"

namespace {

class McuUpdateProgram : public VelmoraUiOnRoot {
protected:
    void SetUp() override {
        VelmoraUiOnRoot::SetUp();
        std::filesystem::create_directories(root + "/USB Disk");
        ChecksumCase valid = ChecksumCases().front();
        m_image = valid.image;
        Write("MCU.bin", m_image);
        m_checksum = valid.checksumFile;
        ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "bMCUSoftwareUpdateFlag", "dword", "1"}), 0);
    }
    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(root + "/USB Disk/" + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteChecksum(const std::string& text) const {
        Write("Checksum_MCU.txt", Bytes(text.begin(), text.end()));
    }
    // The times of the handshakes the MCU received, in ms.
    std::vector<long> Handshakes() {
        std::vector<long> times;
        std::istringstream frames(Sim(root, "mcu frames times"));
        for (std::string line; std::getline(frames, line);)
            if (Contains(line, " handshake "))
                times.push_back(std::atol(line.c_str()));
        return times;
    }
    // The panel is up and the MCU has been asked at least twice, 3 s apart.
    void ExpectAskedUntilArmed() {
        ASSERT_TRUE(Logged("--->>CPanelUpdate OnEnterPanel :0,0,0"));
        ASSERT_TRUE(Eventually([&] { return Handshakes().size() >= 3; })) << Sim(root, "mcu frames times");
        const std::vector<long> times = Handshakes();
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], 2900) << Sim(root, "mcu frames times");
        EXPECT_EQ(Count(ShellLog(), "MSG:[CGUI_Quillon::OnPanelChange]"), 1u) << "the update panel alone";
        EXPECT_TRUE(ShellLogged("MSG:[CGUI_Quillon::OnPanelChange]: [0x0->0x220000]"));
    }
    // The update's end: the MCU holds the image, the flag is saved cleared, and the unit restarts.
    void ExpectFinished() {
        ASSERT_TRUE(Logged("@@@@@@ UpdateMcuThreadPro quit")) << ShellLog();
        const std::string copy = dir + "/mcu-image.bin";
        EXPECT_EQ(Sim(root, "mcu update image '" + copy + "'"), "");
        std::ifstream in(copy, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), m_image);
        EXPECT_TRUE(Eventually([&] { return LastSaved(ShellLog(), "bMCUSoftwareUpdateFlag") == 0; }));
        EXPECT_TRUE(Eventually([&] { return Contains(Sim(root, "mcu frames"), "command id 01 value 02"); }));
        EXPECT_TRUE(Contains(Sim(root, "mcu update status"), "mode off"));
        QuitShell();
    }

    Bytes m_image;
    std::string m_checksum;
};

} // namespace

// 300 bytes go out as 128, 128 and 44 with indices 0, 1, 2, the bar at 42, 85 and 100 %.
TEST_F(McuUpdateProgram, AnArmedMcuTakesTheImageInThreePackets) {
    WriteChecksum(m_checksum);
    ASSERT_TRUE(StartShell(root));
    ExpectAskedUntilArmed();
    EXPECT_EQ(Sim(root, "mcu update arm"), "");
    ASSERT_TRUE(Logged("--->>CPanelUpdate progress:100%")) << ShellLog();
    const std::string frames = Sim(root, "mcu frames");
    EXPECT_TRUE(Contains(frames, "firmware id 00 value 80 sum ok")) << frames;
    EXPECT_TRUE(Contains(frames, "firmware id 01 value 80 sum ok")) << frames;
    EXPECT_TRUE(Contains(frames, "firmware id 02 value 2C sum ok")) << frames;
    EXPECT_EQ(Count(frames, "firmware id"), 3u) << frames;
    const std::string log = ShellLog();
    const size_t at42 = log.find("progress:42%"), at85 = log.find("progress:85%"),
                 at100 = log.find("progress:100%");
    EXPECT_TRUE(at42 < at85 && at85 < at100) << log;
    ExpectFinished();
}

// A checksum file cut short keeps the panel waiting, "No valid update files found!" every 2 s, until
// a valid one comes; a refused, a dropped and a wrongly answered packet are each sent again.
TEST_F(McuUpdateProgram, BadChecksumsAndLostPacketsStillGiveTheMcuTheWholeImage) {
    WriteChecksum(ChecksumCases()[2].checksumFile);
    ASSERT_TRUE(StartShell(root));
    ExpectAskedUntilArmed();
    for (const char* fault : {"refuse 1", "drop 1", "wrong 1"})
        EXPECT_EQ(Sim(root, std::string("mcu update ") + fault), "") << fault;
    EXPECT_EQ(Sim(root, "mcu update arm"), "");
    ASSERT_TRUE(Eventually([&] { return ShellCount("Can not found \\USB Disk\\MCU.bin") >= 2; }))
        << ShellLog();
    EXPECT_FALSE(ShellLogged("progress:")) << "nothing is sent without a valid checksum";
    WriteChecksum(m_checksum);
    ASSERT_TRUE(Logged("--->>CPanelUpdate progress:100%")) << ShellLog();
    EXPECT_TRUE(ShellLogged("++++MCU push pack WaitACK timeout----index: 0,size:128"));
    EXPECT_TRUE(ShellLogged("++++MCU push pack FAILED!----index: 2,size:128,ack:3"));
    ExpectFinished();
}
