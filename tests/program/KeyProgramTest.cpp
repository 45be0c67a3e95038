// The shell's keys as the MCU reports them, through velmora-sim on a running shell: what each key opens,
// sends or switches, and its beep (the MCU's key-sound command 0x75, with the key beep on).
#include <thread>

#include "VelmoraUiFixture.h"

namespace {

class KeyProgram : public VelmoraUiOnRoot {
protected:
    bool Beeped() {
        return Eventually(
            [&] { return Sim(root, "mcu frames").find("command id 75 value 00") != std::string::npos; });
    }
    // Presses code until the shell logs line, a second a try.
    bool PressUntil(const std::string& code, const std::string& line) {
        size_t mark = ShellLog().size();
        return Eventually([&] {
            Sim(root, "mcu key " + code);
            for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                 std::chrono::steady_clock::now() < end;
                 std::this_thread::sleep_for(std::chrono::milliseconds(25)))
                if (ShellLog().find(line, mark) != std::string::npos)
                    return true;
            return false;
        });
    }
};

struct KeyRow {
    const char* code; // the raw key code the MCU reports
    const char* logs; // what the shell logs for it, or nothing
    bool beep;
    int afterMs = 150; // the least time from the row before: a beep within 100 ms of the last is dropped
};

} // namespace

// Rows in order on one shell, each from where the one before left it; a fresh root has Bluetooth off.
TEST_F(KeyProgram, EachKeyDoesItsPartAndBeeps) {
    const KeyRow rows[] = {
        {"0x33", "MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0xaffff],[0x1b,1,0]", true}, // 252 settings
        {"0x3E", "MSG:[CGUI_Quillon::OnPanelChange]: [0xaffff->0x1ffff],[0x0,1,0]", true},  // 172 home
        {"0x25", "@@@OnRadioCommand 7,1", true},                                            // 249 radio 7
        // 251 opens the applications page, which finds no navigation program and returns home.
        {"0x29", "MSG:[CGUI_Quillon::OnPanelChange]: [0x70000->0x1ffff]", true},
        {"0x2A", "MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0x30000]", true}, // 373 next source
        {"0x3F", "@@@OnRadioCommand 6,1", true},                                 // 385 band on radio
        {"0x3F", "@@@OnRadioCommand 6,0", true},
        {"0x2E", nullptr, true}, // 634 to the source
        {"0x2D", nullptr, true}, // 635 to the source
        {"0x73", "MSG:[CGUI_Quillon::OnPanelChange]: [0x30000->0x1ffff],[0x0,3,0]", true}, // 631 back
        {"0x3F", "MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0x30000]", true},           // 385 opens radio
        {"0x3E", "->0x1ffff],[0x0,1,0]", true},
        // The call keys with Bluetooth off and no CarPlay phone open the Bluetooth settings page.
        {"0x26", "MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0xaffff],[0x5,1,0]", true}, // 624
        {"0x3E", "->0x1ffff],[0x0,1,0]", true},
        {"0x05", "MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0xaffff],[0x5,1,0]", true}, // 625
        {"0x3E", "->0x1ffff],[0x0,1,0]", true},
        {"0x27", "MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0xaffff],[0x5,1,0]", true}, // 626
        {"0x3E", "->0x1ffff],[0x0,1,0]", true},
        {"0x4D", "MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0xaffff],[0x5,1,0]", true}, // 627
        {"0x3E", "->0x1ffff],[0x0,1,0]", true},
        // 628 without a call or speech mutes and unmutes as the mute key, which waits 2 s after a source
        // switch; 632 mutes on its short press.
        {"0x06", "MSG:[CAudioCodecAK7738::codec_MuteCodec] bMute=1", true, 2000},
        {"0x06", "MSG:[CAudioCodecAK7738::codec_MuteCodec] bMute=0", true},
        {"0x74", "MSG:[CAudioCodecAK7738::codec_MuteCodec] bMute=1", true},
    };
    ASSERT_TRUE(LaunchWith("bKeyBeep", "1"));
    const auto launched = std::chrono::steady_clock::now();
    for (const KeyRow& row : rows) {
        std::this_thread::sleep_for(std::chrono::milliseconds(row.afterMs));
        ASSERT_EQ(Sim(root, "mcu frames clear"), "");
        size_t mark = ShellLog().size();
        ASSERT_EQ(Sim(root, std::string("mcu key ") + row.code), "");
        if (row.logs) {
            EXPECT_TRUE(LoggedAfter(mark, row.logs)) << row.code << ": " << row.logs;
        }
        if (row.beep) {
            EXPECT_TRUE(Beeped()) << row.code;
        }
        // Key 249's scan runs on the simulated tuner: it ends before the radio page comes.
        if (std::string(row.code) == "0x25") {
            EXPECT_TRUE(
                Eventually([&] { return Sim(root, "radio log").find("scan ends") != std::string::npos; }));
        }
    }
    // 172 held for its long press puts the unit to idle, once the power guard (3 s after the start-up's
    // power-on) lets it; a press then brings it on again, once the guard lets that.
    std::this_thread::sleep_until(launched + std::chrono::seconds(3));
    size_t mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "mcu key 0x3E down"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG: Power IDLE operating Start."));
    ASSERT_EQ(Sim(root, "mcu key 0x3E up"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG: Power operating Done."));
    EXPECT_TRUE(PressUntil("0x3E", "MSG: Power ON operating Start."));
    QuitShell();
}
