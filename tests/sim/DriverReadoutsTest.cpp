// velmora-sim's read-outs of the drivers in the shell's process: the DSP port's state, sections and
// transfer log, its setup by velmora-sim (before the port exists too), and the GPIO, wave and
// backlight drivers' controls, each read through the shared memory the driver publishes.
#include <cstring>
#include <sstream>

#include "aspdrv.h"
#include "sim/drivers/AspPortDriver.h"
#include "sim/drivers/AspPortReadout.h"
#include "sim/drivers/BacklightDriver.h"
#include "sim/drivers/GpioDriver.h"
#include "sim/drivers/WaveDriver.h"
#include "SimTestRoot.h"

using velmora::sim::AspPortDriver;

namespace {

// A last newline adds no empty line, and an empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// The lines without their leading time.
std::vector<std::string> Untimed(const std::string& text) {
    std::vector<std::string> lines;
    // Cuts up to and including the first space. A line without one is kept whole, since npos + 1
    // wraps to 0.
    for (const std::string& l : Lines(text))
        lines.push_back(l.substr(l.find(' ') + 1));
    return lines;
}

// The record only points at the data; the by-value vector keeps it alive until IoControl returns.
BOOL SpiWrite(AspPortDriver& port, uint8_t command, uint16_t address, std::vector<uint8_t> data) {
    ASP_SPI_RECORD record = {};
    // The command sits above the 16-bit address: 0xC0 and 0x0068 make 0xC00068.
    record.dwHeader = static_cast<DWORD>(address | command << 16);
    record.dwHeaderLength = 3;
    record.pData = data.data();
    record.dwDataLength = static_cast<DWORD>(data.size());
    return port.IoControl(1, IOCTL_ASP_SPI_WRITE, &record, sizeof record, nullptr, 0, nullptr);
}

// Command 0x40 at address 0x0100, as the log shows it. For a read the record goes in as the output
// buffer, and the byte arrives through its pData.
BOOL ReadId(AspPortDriver& port, uint8_t* id) {
    ASP_SPI_RECORD record = {};
    record.dwHeader = 0x400100;
    record.dwHeaderLength = 3;
    record.pData = id;
    record.dwDataLength = 1;
    return port.IoControl(1, IOCTL_ASP_SPI_READ, nullptr, 0, &record, sizeof record, nullptr);
}

} // namespace

TEST_F(SimTestRoot, DspReadoutsShowThePortsStateSectionsAndTransfers) {
    // No port has been opened under this root yet, so there is nothing to read.
    EXPECT_EQ(Cli({"dsp"}).err, "velmora-sim: no DSP port: no shell running under " + m_root + "\n");
    AspPortDriver port;
    ASSERT_NE(port.Open(0, 0), 0u);
    ASSERT_TRUE(SpiWrite(port, 0xC0, 0x0068, {0x12}));
    uint8_t id = 0;
    ASSERT_TRUE(ReadId(port, &id));
    // One byte is no whole record. It is refused before it becomes a transfer: the count stays at
    // 2, and the refusal is listed under errors.
    EXPECT_FALSE(port.IoControl(1, IOCTL_ASP_SPI_WRITE, &id, 1, nullptr, 0, nullptr)) << "short record";
    Result state = Cli({"dsp"});
    ASSERT_EQ(state.code, 0) << state.err;
    EXPECT_EQ(Lines(state.out), (std::vector<std::string>{"id 0x38", "opens 1", "failing 0", "transfers 2"}));
    EXPECT_EQ(Untimed(Cli({"dsp", "log"}).out),
              (std::vector<std::string>{"write 0xC0 0x0068 1: 12", "read 0x40 0x0100 1: 38"}));
    EXPECT_EQ(Cli({"dsp", "reg"}).out, "0x0068 0x12\n");
    EXPECT_EQ(Cli({"dsp", "errors"}).out, "port: SPI write record of 1 bytes\n");
    EXPECT_EQ(Cli({"dsp", "images"}).out, "");
    EXPECT_EQ(Cli({"dsp", "fm1388"}).out, "resets 0\nbursts 0 0 bytes\n");
    ASSERT_EQ(Cli({"dsp", "log", "clear"}).code, 0);
    EXPECT_EQ(Cli({"dsp", "log"}).out, "");
    // Words that are unknown or too many and numbers out of range, such as 256 for a one-byte id,
    // all end with code 2 and the usage.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"dsp", "bogus"},
                                                {"dsp", "id", "256"},
                                                {"dsp", "fail", "-1"},
                                                {"dsp", "id", "5", "6"},
                                                {"dsp", "log", "all"}}) {
        Result r = Cli(bad);
        EXPECT_EQ(r.code, 2) << bad[1];
        EXPECT_NE(r.err.find("usage: dsp"), std::string::npos) << r.err;
    }
}

TEST_F(SimTestRoot, DspSetupWaitsForThePortAndReachesARunningOne) {
    // Before the shell: both settings wait, the later of two ids counting.
    EXPECT_EQ(Cli({"dsp", "id", "7"}).code, 0);
    EXPECT_EQ(Cli({"dsp", "fail", "1"}).code, 0);
    EXPECT_EQ(Cli({"dsp", "id", "0"}).code, 0);
    AspPortDriver port;
    ASSERT_NE(port.Open(0, 0), 0u);
    // The later 0 replaced the 7, so an id of 0 is a real setting and not the same as none.
    EXPECT_EQ(port.Ak7738().DeviceId(), 0);
    // Starts at 0xFF so that the 0 read below must have come from the port.
    uint8_t id = 0xFF;
    EXPECT_FALSE(ReadId(port, &id)) << "the first transfer fails";
    ASSERT_TRUE(ReadId(port, &id));
    EXPECT_EQ(id, 0);
    // While it runs: taken at its next transfer.
    EXPECT_EQ(Cli({"dsp", "id", "0x38"}).code, 0);
    EXPECT_EQ(Cli({"dsp", "fail", "2"}).code, 0);
    // Two failures were asked for, so exactly two reads fail and the third brings the new id.
    EXPECT_FALSE(ReadId(port, &id));
    EXPECT_FALSE(ReadId(port, &id));
    ASSERT_TRUE(ReadId(port, &id));
    EXPECT_EQ(id, 0x38);
    EXPECT_EQ(Lines(Cli({"dsp"}).out)[0], "id 0x38");
}

TEST(AspPortReadoutTest, SectionsEndAtTheNextHeading) {
    const std::string state = "id 0x38\nopens 1\n[reg]\n0x0068 0x12\n[param]\n[errors]\nport: x\n";
    using Lines = std::vector<std::string>;
    // An empty name asks for the lines before the first heading. A section with no lines and one
    // that is not there both give an empty list, so a caller cannot tell them apart.
    EXPECT_EQ(velmora::sim::AspPortReadout::Section(state, ""), (Lines{"id 0x38", "opens 1"}));
    EXPECT_EQ(velmora::sim::AspPortReadout::Section(state, "reg"), (Lines{"0x0068 0x12"}));
    EXPECT_EQ(velmora::sim::AspPortReadout::Section(state, "param"), Lines{});
    EXPECT_EQ(velmora::sim::AspPortReadout::Section(state, "errors"), (Lines{"port: x"}));
    EXPECT_EQ(velmora::sim::AspPortReadout::Section(state, "images"), Lines{});
}

TEST_F(SimTestRoot, GpioWaveAndBacklightShowTheirControlsInOrder) {
    // No driver has been opened yet, so each command must say that no shell is running.
    for (const char* command : {"gpio", "wav", "backlight"})
        EXPECT_NE(Cli({command}).err.find("no shell running under " + m_root), std::string::npos) << command;
    velmora::sim::GpioDriver gpio;
    velmora::sim::WaveDriver wave;
    velmora::sim::BacklightDriver backlight;
    gpio.Open(0, 0);
    wave.Open(0, 0);
    backlight.Open(0, 0);
    // Before any level is set the answer is "none", which keeps it apart from a level of 0.
    EXPECT_EQ(Cli({"backlight"}).out, "level none\n");
    DWORD pin = 61;
    for (DWORD code : {0x80032010u, 0x80032008u})
        ASSERT_TRUE(gpio.IoControl(1, code, &pin, sizeof pin, nullptr, 0, nullptr));
    // The fourth word, 12, is shown as the volume and the fifth as navi.
    DWORD record[5] = {0, 501, 0, 12, 1};
    ASSERT_TRUE(wave.IoControl(1, 0x1D000C, record, sizeof record, nullptr, 0, nullptr));
    for (DWORD level : {40u, 0u}) {
        DWORD returned = 0;
        ASSERT_TRUE(backlight.IoControl(1, velmora::sim::BacklightDriver::kSetLevel, &level, 4, nullptr, 0,
                                        &returned));
    }
    EXPECT_EQ(Untimed(Cli({"gpio"}).out),
              (std::vector<std::string>{"0x80032010 pin 61", "0x80032008 pin 61"}));
    EXPECT_EQ(Untimed(Cli({"wav"}).out), (std::vector<std::string>{"volume 12 navi 1"}));
    std::vector<std::string> levels = Lines(Cli({"backlight"}).out);
    // The level now comes first, without a time, followed by the two changes in order, so the last
    // change appears twice.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], "level 0");
    EXPECT_EQ(Untimed(levels[1] + "\n" + levels[2]), (std::vector<std::string>{"level 40", "level 0"}));
    EXPECT_EQ(Cli({"gpio", "all"}).code, 2);
    // A clear forgets the controls so far; the level now stays.
    for (const char* command : {"gpio", "wav", "backlight"})
        EXPECT_EQ(Cli({command, "clear"}).code, 0) << command;
    EXPECT_EQ(Cli({"gpio"}).out, "");
    EXPECT_EQ(Cli({"wav"}).out, "");
    EXPECT_EQ(Cli({"backlight"}).out, "level 0\n");
}
