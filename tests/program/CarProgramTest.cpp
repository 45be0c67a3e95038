// The car of a running shell through velmora-sim: reverse gear by the rear-view driver, and the GPS
// receiver setting the clock once, refusing an impossible time until a good one comes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "VelmoraUiFixture.h"

namespace {

class CarProgram : public VelmoraUi {
protected:
    int Sim(const std::string& root, const std::string& words, std::string* out = nullptr) {
        std::string outPath = dir + "/sim.out";
        std::string command = std::string(VELMORA_SIM_TOOL) + " '" + root + "' " + words + " >'" + outPath +
                              "' 2>>'" + dir + "/sim.log'";
        int status = std::system(command.c_str());
        if (out)
            *out = ReadFile(outPath);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Starts the shell on a fresh root and waits until it is up.
    using Settings = std::vector<std::pair<std::string, std::string>>;
    void Launch(const Settings& settings = {{"bTimeAutoAdjust", "1"}}) {
        root = dir + "/root";
        std::filesystem::create_directories(root);
        for (const auto& [name, value] : settings)
            ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", name, "dword", value}), 0);
        ASSERT_TRUE(StartShell(root, {}, "110"));
    }

    struct Level {
        unsigned long long ms; // on the shell's clock
        int level;
    };
    // The levels the backlight driver was given since its last clear, in order.
    std::vector<Level> Backlight() {
        std::string text;
        std::vector<Level> levels;
        if (Sim(root, "backlight", &text) != 0)
            return levels;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            unsigned long long ms = 0;
            int level = 0;
            if (std::sscanf(line.c_str(), "%llu level %d", &ms, &level) == 2)
                levels.push_back({ms, level});
        }
        return levels;
    }
    static std::vector<int> Values(const std::vector<Level>& levels) {
        std::vector<int> values;
        for (const Level& l : levels)
            values.push_back(l.level);
        return values;
    }
    // Waits until the driver has been given exactly these levels since the last clear.
    bool BacklightWent(const std::vector<int>& want) {
        return Eventually([&] { return Values(Backlight()) == want; });
    }

    std::string root;
};

// A new unit's backlight: the level its OEM sector holds.
constexpr int kNewUnitBacklight = 52;

} // namespace

// On a new root, too, the screen comes back lit after reverse: dark while the picture changes, the camera
// at the unit's level (30 at least), and that level again.
TEST_F(CarProgram, ReverseByTheDriverDarkensShowsTheCameraAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::PowerOn]"));
    EXPECT_EQ(Sim(root, "reverse sideways"), 2);
    ASSERT_EQ(Sim(root, "backlight clear"), 0);
    EXPECT_EQ(Sim(root, "reverse on driver"), 0);
    EXPECT_TRUE(Logged("######OnRearViewPrepare 1\r\n"));
    EXPECT_TRUE(BacklightWent({0, kNewUnitBacklight})) << Sim(root, "backlight");
    ASSERT_EQ(Sim(root, "backlight clear"), 0);
    EXPECT_EQ(Sim(root, "reverse off driver"), 0);
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnReverseModeChange]: bReverse:0"));
    EXPECT_TRUE(BacklightWent({0, kNewUnitBacklight})) << Sim(root, "backlight");
    // The driver that wants feedback gets its event; the screen stays dark until its next code.
    std::string data;
    ASSERT_EQ(Sim(root, "backlight clear"), 0);
    EXPECT_EQ(Sim(root, "rearview 1111"), 0);
    EXPECT_EQ(Sim(root, "event wait EVT_REARVIEW_FEEDBACK_NOTIFY 30000", &data), 0);
    EXPECT_TRUE(Logged("..send feedback...\r\n"));
    EXPECT_EQ(Values(Backlight()), std::vector<int>{0});
    EXPECT_EQ(Sim(root, "rearview 3333"), 0);
    EXPECT_TRUE(BacklightWent({0, 0, kNewUnitBacklight})) << Sim(root, "backlight");
    QuitShell();
}

// The MCU's gear waits 800 ms for the backlight; the steering angle reaches its event only in reverse.
TEST_F(CarProgram, ReverseByTheMcuAndTheSteeringAngle) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_TRUE(Logged("==>connect MCU succeed!\r\n"));
    EXPECT_EQ(Sim(root, "mcu item 70 0x34"), 0);
    EXPECT_EQ(Sim(root, "mcu item 71 0x12"), 0);
    EXPECT_EQ(Sim(root, "event wait DYNAMIC_TRACK_ANGLE_DATA_EVENT 300"), 1) << "not in reverse";
    ASSERT_EQ(Sim(root, "backlight clear"), 0);
    EXPECT_EQ(Sim(root, "reverse on mcu"), 0);
    EXPECT_TRUE(Logged(">>MCU_REVERSE_STATE: ++\r\n"));
    EXPECT_TRUE(BacklightWent({0, kNewUnitBacklight})) << Sim(root, "backlight");
    std::vector<Level> on = Backlight();
    EXPECT_GE(on[1].ms - on[0].ms, 800u) << "the camera is lit 800 ms after the dark step";
    EXPECT_EQ(Sim(root, "mcu item 70 0x78"), 0);
    EXPECT_EQ(Sim(root, "mcu item 71 0x56"), 0);
    std::string angle;
    EXPECT_EQ(Sim(root, "event wait DYNAMIC_TRACK_ANGLE_DATA_EVENT 30000", &angle), 0);
    EXPECT_EQ(angle, "22136\n") << "0x5678";
    ASSERT_EQ(Sim(root, "backlight clear"), 0);
    EXPECT_EQ(Sim(root, "reverse off mcu"), 0);
    EXPECT_TRUE(BacklightWent({0, kNewUnitBacklight})) << Sim(root, "backlight");
    std::vector<Level> off = Backlight();
    EXPECT_GE(off[1].ms - off[0].ms, 800u);
    QuitShell();
}

// The thread looks 8 s after start and then once a second; a refused time is not counted, so the
// next eligible read (the 16th) sets the clock, once.
TEST_F(CarProgram, GpsSetsTheClockOnceAndNeverFromAnImpossibleTime) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_EQ(Sim(root, "gps time 2031-13-40T25:61:00Z"), 0);
    ASSERT_EQ(Sim(root, "gps fix 52.52 13.405 60"), 0);
    EXPECT_TRUE(Logged(" #### TimeSync refused: 2031-13-40 25:61\r\n"));
    EXPECT_FALSE(ShellLogged("TimeSynced"));
    ASSERT_EQ(Sim(root, "gps time 2031-01-02T03:04:05Z"), 0);
    EXPECT_TRUE(Logged(" #### TimeSynced SetSystemTime: 2031-1-2 3:4:"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    QuitShell();
    EXPECT_EQ(Count(log, "TimeSynced"), 1u) << log;
}

// A drive of the system's, announced as the unit's device manager does; the screenshot key writes one
// past the highest shot on it.
TEST_F(CarProgram, StorageArrivesAndScreenshotsNeverOverwrite) {
    ASSERT_NO_FATAL_FAILURE(Launch({{"bSnapshotEnable", "1"}}));
    std::string media = dir + "/media";
    std::filesystem::create_directories(media);
    std::ofstream(media + "/shot0005.bmp") << "an earlier run's";
    std::ofstream(media + "/song.mp3") << "music";
    EXPECT_EQ(Sim(root, "storage insert floppy"), 2);
    ASSERT_EQ(Sim(root, "storage insert usb '" + media + "'"), 0);
    EXPECT_TRUE(Logged("+++++DBT_DEVICEARRIVAL.size:"));
    EXPECT_TRUE(Logged(",type3,DSK2:"));
    EXPECT_TRUE(std::filesystem::exists(root + "/USB Disk/song.mp3"));
    // The key counts once the unit is on and past its power guard.
    EXPECT_TRUE(Eventually([&] {
        Sim(root, "mcu key 0x77");
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        return std::filesystem::exists(root + "/USB Disk/shot0006.bmp");
    }));
    EXPECT_EQ(ReadFile(root + "/USB Disk/shot0005.bmp"), "an earlier run's");
    EXPECT_TRUE(Logged("## Shot Screen succeed, \\USB Disk\\shot0006.bmp ##"));
    ASSERT_EQ(Sim(root, "storage remove usb"), 0);
    EXPECT_TRUE(Logged("+++++DBT_DEVICEREMOVECOMPLETE.type:3,DSK2:"));
    EXPECT_FALSE(std::filesystem::exists(root + "/USB Disk"));
    QuitShell();
}

// 100 km/h from a standstill with rate 3 adds (int)(100 × 3 × 32 / 1200) = 8 to the media volume.
TEST_F(CarProgram, GpsSpeedRaisesTheVolume) {
    ASSERT_NO_FATAL_FAILURE(Launch({{"dwVolumeAdjustRate", "3"}, {"dwVolMedia", "10"}}));
    ASSERT_EQ(Sim(root, "gps fix 48.137 11.575 100"), 0);
    EXPECT_TRUE(Logged("Createfile succeeded..."));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    QuitShell();
    EXPECT_TRUE(Contains(log, ">>>>>Save [dwVolMedia] :18\n")) << log;
}

// The default layout's channel-2 volume-up key steps once a tap; a held volume-down key of the MCU repeats
// from its long-press time (600 ms) every 150 ms and stops at its release.
TEST_F(CarProgram, TouchStripAndHeldVolumeKey) {
    ASSERT_NO_FATAL_FAILURE(Launch({{"dwVolMedia", "15"}}));
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::PowerOn]"));
    std::this_thread::sleep_for(std::chrono::seconds(4)); // past the start-up source opening
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Sim(root, "touch tap 40 250 2"), 0);
    auto pressed = std::chrono::steady_clock::now();
    ASSERT_EQ(Sim(root, "mcu key 0x20 down"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    ASSERT_EQ(Sim(root, "mcu key 0x20 up"), 0);
    // The longest the key can have been held: on a loaded machine the commands themselves take time.
    auto heldMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed)
            .count();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // a repeat left running would go on
    QuitShell();
    int volume = LastSaved(log, "dwVolMedia");
    ASSERT_GE(volume, 0) << log;
    // 15 + 3, then 5 (or 6) repeats in 1300 ms and the release's step; a longer hold repeats more.
    int mostRepeats = static_cast<int>((heldMs - 600) / 150) + 1;
    EXPECT_GE(volume, std::min(11, 18 - mostRepeats - 1)) << "held at most " << heldMs << " ms";
    EXPECT_LE(volume, 13);
}

// A downward swipe on channel 2 from volume up to volume down within 800 ms mutes (the MCU hears
// command 0x2F with 0); a tap on volume up does not.
TEST_F(CarProgram, DownwardSwipeOnTheStripMutes) {
    ASSERT_NO_FATAL_FAILURE(Launch({{"dwVolMedia", "12"}}));
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::PowerOn]"));
    std::this_thread::sleep_for(std::chrono::seconds(4)); // past the start-up source opening
    const std::string mute = "command id 2F value 00";
    std::string frames;
    ASSERT_EQ(Sim(root, "mcu frames clear"), 0);
    ASSERT_EQ(Sim(root, "touch tap 40 250 2"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(Sim(root, "mcu frames", &frames), 0);
    EXPECT_EQ(frames.find(mute), std::string::npos) << frames;
    ASSERT_EQ(Sim(root, "mcu frames clear"), 0);
    ASSERT_EQ(Sim(root, "touch down 40 250 2"), 0);
    ASSERT_EQ(Sim(root, "touch move 40 400 2"), 0);
    ASSERT_EQ(Sim(root, "touch up 40 400 2"), 0);
    EXPECT_TRUE(Eventually([&] {
        return Sim(root, "mcu frames", &frames) == 0 && frames.find(mute) != std::string::npos;
    })) << frames;
    QuitShell();
}
