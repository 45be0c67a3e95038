// The audio path of a running shell seen from outside with velmora-sim: the DSP's start-up download and
// the MCU's volume ramp, a DSP with the wrong id that starts at the next power-on, and the power
// states another program asks of the top-level window.
#include <algorithm>
#include <sstream>

#include "VelmoraUiFixture.h"

namespace {

class AudioStartProgram : public VelmoraUiOnRoot {
protected:
    bool DspStarted() {
        std::string regs = Sim(root, "dsp reg");
        for (const char* reg : {"0x0068 0x12", "0x0069 0x12", "0x006A 0x12", "0x006B 0x12"})
            if (regs.find(reg) == std::string::npos)
                return false;
        return true;
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    // The main volumes (command 0x2F) the MCU got, in order; the frames' times never go back.
    std::vector<int> MainVolumes() {
        std::vector<int> volumes;
        unsigned long long previous = 0;
        for (const std::string& line : Lines(Sim(root, "mcu frames times"))) {
            unsigned long long ms = std::stoull(line.substr(0, line.find(' ')));
            EXPECT_GE(ms, previous) << line;
            previous = ms;
            size_t at = line.find("command id 2F value ");
            if (at != std::string::npos)
                volumes.push_back(std::stoi(line.substr(at + 20, 2), nullptr, 16));
        }
        return volumes;
    }
};

} // namespace

TEST_F(AudioStartProgram, DspDownloadAndVolumeRampAsSeenFromOutside) {
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "dwVolMedia", "dword", "6"}), 0);
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Eventually([&] { return DspStarted(); })) << Sim(root, "dsp reg");
    EXPECT_EQ(Sim(root, "dsp errors"), "");
    // In order: the dummy, the id read, then 0x85 cleared before the images and set after them.
    std::vector<std::string> steps;
    for (const std::string& line : Lines(Sim(root, "dsp log"))) {
        std::istringstream words(line);
        std::string time, kind, command, address, bytes;
        words >> time >> kind >> command >> address >> bytes;
        if (command == "-" || command == "0x40" || (command == "0xC0" && address == "0x0085"))
            steps.push_back(line.substr(line.find(' ') + 1));
        else if (command != "0xC0")
            steps.push_back(kind + " " + command);
    }
    ASSERT_GE(steps.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 11),
              (std::vector<std::string>{"write - - 4: DE AD DA 7A", "read 0x40 0x0100 1: 38",
                                        "write 0xC0 0x0085 1: 00", "write 0xB8", "write 0xB4", "write 0xB9",
                                        "write 0xB5", "write 0xB3", "write 0xBA", "write 0xB6",
                                        "write 0xC0 0x0085 1: 1F"}));
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [](const std::string& s) { return s.find("0x0085") != std::string::npos; }),
              2);
    EXPECT_TRUE(Logged("++++CAudioCodec::IniCodec, bRet=1+++++"));
    // The MCU's main volume (command 0x2F): 0 at the start, then a step at a time up to dwVolMedia, each
    // frame with its arrival time.
    ASSERT_TRUE(Eventually(
        [&] { return Sim(root, "mcu frames").find("command id 2F value 06") != std::string::npos; }));
    std::vector<int> volumes = MainVolumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front(), 0);
    EXPECT_EQ(volumes.back(), 6);
    EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end()));
    EXPECT_NE(Sim(root, "mcu frames").find("command id 2B"), std::string::npos) << "the amplifier unmuted";
    std::string audio = Sim(root, "audio");
    EXPECT_NE(audio.find("codec ready 1 volume 6"), std::string::npos) << audio;
    EXPECT_NE(audio.find("power 1 operating 0\n"), std::string::npos) << audio;
    QuitShell();
    EXPECT_NE(Sim(root, "audio").find("no shell running"), std::string::npos);
}

// A new root stores no volume: the shell takes the one the MCU kept and ramps up to it.
TEST_F(AudioStartProgram, ANewRootRampsToTheVolumeTheMcuKept) {
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Eventually([&] {
        return Sim(root, "mcu frames").find("command id 2F value 0F") != std::string::npos;
    })) << Sim(root, "mcu frames");
    std::vector<int> volumes = MainVolumes();
    ASSERT_GE(volumes.size(), 2u);
    EXPECT_EQ(volumes.front(), 0);
    EXPECT_EQ(volumes.back(), 15);
    EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end()));
    std::string audio = Sim(root, "audio");
    EXPECT_NE(audio.find("media 15 "), std::string::npos) << audio;
    QuitShell();
    EXPECT_EQ(LastSaved(log, "dwVolMedia"), 15) << log;
}

TEST_F(AudioStartProgram, DspWithTheWrongIdStartsAtTheNextPowerOn) {
    ASSERT_EQ(Sim(root, "dsp id 0"), "") << "waits for the shell";
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Logged("checkDeciceID failed!!! nRetryCount=4"));
    EXPECT_TRUE(Logged("m_bInit:0 is FALSE!!!")) << "codec operations refuse";
    EXPECT_FALSE(DspStarted());
    EXPECT_NE(Sim(root, "audio").find("codec ready 0"), std::string::npos);
    ASSERT_EQ(Sim(root, "dsp id 0x38"), "");
    // Idle, then on again: the DSP starts this time.
    ASSERT_TRUE(Eventually([&] {
        Sim(root, "mcu item 5 3");
        return Sim(root, "audio").find("power 3 ") != std::string::npos;
    }));
    EXPECT_TRUE(McuReceived(root, " F8 50 01 03 04"));
    EXPECT_TRUE(Eventually([&] {
        Sim(root, "mcu item 5 1");
        return DspStarted();
    })) << Sim(root, "dsp");
    EXPECT_TRUE(Logged("++++CAudioCodec::IniCodec, bRet=1+++++"));
    QuitShell();
}

TEST_F(AudioStartProgram, PowerStatesFromAnotherProgramReachTheMcu) {
    ASSERT_TRUE(StartShell(root));
    // Drivers the shell has not used yet show nothing (the shell runs AspType 2: no FM1388 reset pin).
    EXPECT_EQ(Sim(root, "gpio"), "");
    // Once the MCU link is up (the volume of the start-up is on its way), the top-level window's
    // power-state message gives the MCU's power command 4, then 5.
    ASSERT_TRUE(
        Eventually([&] { return Sim(root, "mcu frames").find("command id 2F") != std::string::npos; }));
    ASSERT_EQ(Sim(root, "window post VELMORAUI 0x8982 4 0"), "");
    EXPECT_TRUE(Eventually([&] { return McuReceived(root, " F8 50 01 04 05"); }));
    ASSERT_EQ(Sim(root, "window post VELMORAUI 0x8982 5 0"), "");
    EXPECT_TRUE(Eventually([&] { return McuReceived(root, " F8 50 01 05 06"); }));
    // The soft reset darkened the display.
    EXPECT_TRUE(Eventually([&] { return Sim(root, "backlight").rfind("level 0\n", 0) == 0; }));
    QuitShell();
}
