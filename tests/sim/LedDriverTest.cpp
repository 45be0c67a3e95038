// The "LED1:" driver: what the controls do to the strip, and `velmora-sim ROOT led` reading it through
// the shared memory the driver publishes.
#include <cstring>

#include "sim/drivers/LedDriver.h"
#include "SimTestRoot.h"

using velmora::sim::LedDriver;

namespace {

// Sends raw control records to the LED driver and reads the effect back through the command line
// and Snapshot. Group builds the 56-byte record: the mask in the first 4 bytes, then one colour
// repeated for twelve LEDs, with the last 16 bytes left zero. The controls build on each other, so
// their order decides both the final colours and the log.
std::vector<uint8_t> Group(uint32_t mask, std::initializer_list<uint8_t> rgb) {
    std::vector<uint8_t> r(56, 0);
    std::memcpy(r.data(), &mask, 4);
    // LED n has its three bytes at 4 + 3n, so LED 11 fills bytes 37 to 39.
    for (int led = 0; led < 12; ++led)
        std::copy(rgb.begin(), rgb.end(), r.begin() + 4 + 3 * led);
    return r;
}

// Hands the driver's own result back, so a caller can check refusals as well as successes.
BOOL Control(LedDriver& d, DWORD code, std::vector<uint8_t> in) {
    DWORD returned = 0;
    return d.IoControl(1, code, in.data(), static_cast<DWORD>(in.size()), nullptr, 0, &returned);
}

} // namespace

TEST_F(SimTestRoot, LedDriverKeepsTheColoursItWasToldAndLogsEachControl) {
    LedDriver d;
    ASSERT_NE(d.Open(0, 0), 0u);
    EXPECT_NE(Cli({"led"}).out.find("led 11: 0 0 0\nmode none\n"), std::string::npos);
    ASSERT_TRUE(Control(d, LedDriver::kSetMode, {4, 0}));
    ASSERT_TRUE(Control(d, LedDriver::kSetGroup, Group(0xFFF, {255, 0, 0})));
    // 0x14A has bits 1, 3, 6 and 8 set: those LEDs go dark and the other eight stay red.
    ASSERT_TRUE(Control(d, LedDriver::kSetGroup, Group(0x14A, {0, 0, 0})));
    // A single write with selector 5 is the whole strip; another selector changes nothing.
    ASSERT_TRUE(Control(d, LedDriver::kSetSingle, {1, 2, 3, 0, 7, 0}));
    EXPECT_FALSE(Control(d, LedDriver::kSetGroup, {1, 2, 3})) << "short record";
    EXPECT_FALSE(Control(d, 0x80022004, {0, 0})) << "unknown control";
    Result led = Cli({"led"});
    ASSERT_EQ(led.code, 0) << led.err;
    EXPECT_EQ(led.out, "led 0: 255 0 0\nled 1: 0 0 0\nled 2: 255 0 0\nled 3: 0 0 0\nled 4: 255 0 0\n"
                       "led 5: 255 0 0\nled 6: 0 0 0\nled 7: 255 0 0\nled 8: 0 0 0\nled 9: 255 0 0\n"
                       "led 10: 255 0 0\nled 11: 255 0 0\nmode 4\n");
    // LED 6 was dark until now, so its new colour shows that selector 5 reached it.
    ASSERT_TRUE(Control(d, LedDriver::kSetSingle, {9, 8, 7, 0, 5, 0}));
    EXPECT_EQ(d.Snapshot().leds[6], (LedDriver::Rgb{9, 8, 7}));
    Result log = Cli({"led", "log"});
    ASSERT_EQ(log.code, 0);
    std::vector<std::string> lines;
    std::istringstream in(log.out);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l.substr(l.find(' ') + 1)); // without the time
    // The selector 7 write is logged although it changed no LED, while the two refused controls
    // leave no line. A group line lists twelve colours whatever its mask.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "mode 4",
                         "group 0xfff ff0000 ff0000 ff0000 ff0000 ff0000 ff0000 ff0000 ff0000 ff0000 ff0000 "
                         "ff0000 ff0000",
                         "group 0x14a 000000 000000 000000 000000 000000 000000 000000 000000 000000 000000 "
                         "000000 000000",
                         "single 010203 selector 7",
                         "single 090807 selector 5",
                     }));
    EXPECT_EQ(Cli({"led", "log", "clear"}).code, 0);
    EXPECT_EQ(Cli({"led", "log"}).out, "");
    ASSERT_TRUE(Control(d, LedDriver::kSetMode, {4, 0}));
    // Cut from the first space on, because the time before it differs from run to run.
    EXPECT_EQ(Cli({"led", "log"}).out.substr(Cli({"led", "log"}).out.find(' ')), " mode 4\n");
    EXPECT_EQ(Cli({"led", "bogus"}).code, 2);
}

// No driver is opened here, so the command has nothing to read and must fail with code 2.
TEST_F(SimTestRoot, LedWithoutAShellSaysSo) {
    Result r = Cli({"led"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "velmora-sim: no LED driver: no shell running under " + m_root + "\n");
}
