// The MCU's state items as a running shell takes them, through velmora-sim: the package's volume limits
// and the LED strip's volume level, the update status that hands every later message to the update
// panel, and the power-down step after which the MCU is no longer heard.
#include "VelmoraUiFixture.h"

namespace {

class McuItemsProgram : public VelmoraUiOnRoot {
protected:
    bool Launch(const std::string& volume) { return LaunchWith("dwVolMedia", volume); }
    bool MediaVolumeIs(int volume) {
        return Eventually([&] {
            return Sim(root, "audio").find(" media " + std::to_string(volume) + " ") != std::string::npos;
        });
    }
    // Steps the media volume down with the volume key to the volume given.
    bool VolumeDownTo(int volume) {
        std::string audio = Sim(root, "audio");
        size_t at = audio.find(" media ");
        if (at == std::string::npos)
            return false;
        for (int now = std::atoi(audio.c_str() + at + 7); now > volume; --now) {
            if (Sim(root, "mcu key 0x20") != "" || !MediaVolumeIs(now - 1))
                return false;
        }
        return true;
    }
    // Every MCU frame sent before has been handled once this returns true: the link sets the codec's
    // acknowledge event, with the item's value, only after it has handed on every frame before it.
    bool McuHandledSoFar(int value) {
        HANDLE ack = CreateEvent(nullptr, FALSE, FALSE, u"AUDIO_CODEC_ACK_EVENT");
        bool sent = Sim(root, "mcu item 159 " + std::to_string(value)) == "";
        bool set = sent && WaitForSingleObject(ack, 60000) == WAIT_OBJECT_0 &&
                   GetEventData(ack) == static_cast<DWORD>(value);
        CloseHandle(ack);
        return set;
    }
};

} // namespace

// A package with the unit on: a stored volume above 20 comes back as 20, a stored 0 takes the MCU's
// (40 counting as 32), and the LED strip shows volume × 7/32 with an exact half rounded down.
TEST_F(McuItemsProgram, PackageVolumeLimitsAndTheLedLevel) {
    struct Row {
        int stepDownTo; // the media volume the volume key brings it to first; -1 as it is
        const char* mcuVolume;
        int media;
        const char* led;
    } rows[] = {
        {-1, "15", 20, "SetLedParam(4) 1"}, // stored 25: 20, 4.375
        {16, "15", 16, "SetLedParam(3) 1"}, // 3.5 rounds down
        {0, "40", 32, "SetLedParam(7) 1"},
    };
    ASSERT_TRUE(Launch("25"));
    ASSERT_EQ(Sim(root, "mcu set 5 1"), "");
    for (const Row& row : rows) {
        if (row.stepDownTo >= 0) {
            ASSERT_TRUE(VolumeDownTo(row.stepDownTo)) << Sim(root, "audio");
        }
        ASSERT_EQ(Sim(root, std::string("mcu set 45 ") + row.mcuVolume), "");
        size_t mark = ShellLog().size();
        ASSERT_EQ(Sim(root, "mcu state"), "");
        EXPECT_TRUE(LoggedAfter(mark, std::string("MSG:[CGUI_Quillon::OnMCUCmd] ") + row.led)) << row.led;
        EXPECT_TRUE(MediaVolumeIs(row.media)) << row.media << ": " << Sim(root, "audio");
    }
    QuitShell();
}

// Item 255 = 1 is heard and the MCU still is. From 2 on every message goes to the update panel alone,
// item 255 itself included, until the process ends; once the shell has prepared to power down (here for
// a soft restart) the MCU's messages are ignored. A shell a row, as neither state ends.
TEST_F(McuItemsProgram, AfterAnUpdateOrThePowerDownStepTheShellNoLongerHearsTheMcu) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, const char*>> heard; // words, and what the shell logs for them
    } rows[] = {
        {"update",
         {{"mcu item 255 1", ">>mcu updating: 1\r\n"},
          {"mcu item 53 3", "### MCU_MUTE_MODE 3###"},
          {"mcu item 255 2", ">>mcu updating: 2\r\n"}}},
        {"power-down",
         {{"mcu item 53 2", "### MCU_MUTE_MODE 2###"},
          {"window post VELMORAUI 0x8982 5 0", "MSG: [CGUI_Quillon::DoPowerSoftRestart]"}}},
    };
    for (const Row& row : rows) {
        root = dir + "/" + row.name;
        std::filesystem::create_directories(root);
        ASSERT_TRUE(Launch("10")) << row.name;
        size_t mark = ShellLog().size();
        for (const auto& [words, logs] : row.heard) {
            ASSERT_EQ(Sim(root, words), "");
            EXPECT_TRUE(LoggedAfter(mark, logs)) << row.name << ": " << words;
        }
        mark = ShellLog().size();
        for (const char* words : {"mcu item 53 4", "mcu item 255 0", "mcu item 7 1"})
            ASSERT_EQ(Sim(root, words), "");
        ASSERT_TRUE(McuHandledSoFar(0x5A)) << row.name;
        std::string after = ShellLog().substr(mark);
        for (const char* unheard : {"MCU_MUTE_MODE", ">>mcu updating", "MCU_REVERSE_STATE"})
            EXPECT_FALSE(Contains(after, unheard)) << row.name << ": " << after;
        QuitShell();
    }
}
