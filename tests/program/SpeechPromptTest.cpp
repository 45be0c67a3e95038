// A navigation prompt from the speech driver of a running shell: the mixer goes on for the prompt and
// off once its time is up, as the simulated MCU receives it.
#include <chrono>

#include "VelmoraUiFixture.h"

namespace {

class SpeechPrompt : public VelmoraUi {};

} // namespace

TEST_F(SpeechPrompt, MixesTheSpeechOverTheMainAudioForItsTime) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "dwVolGPS", "dword", "8"}), 0);
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "idNaviSpeechConfig", "dword", "1"}), 0);
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "dwVolMedia", "dword", "12"}), 0);
    ASSERT_TRUE(StartShell(root));
    EXPECT_EQ(SimCode(root, "speech bogus"), 2);
    // Prompts count once the unit is on; until then the shell ignores them.
    EXPECT_TRUE(Eventually([&] {
        SimCode(root, "speech prompt 3000");
        return McuReceived(root, " F8 50 58 01 59");
    }));
    EXPECT_TRUE(McuReceived(root, " F8 50 59 08 61")) << "the navigation volume goes to the MCU";
    // velmora-sim audio shows the mixer on for the prompt, and off once it is over.
    EXPECT_TRUE(Eventually([&] { return Sim(root, "audio").find("mixer 1\n") != std::string::npos; }));
    EXPECT_TRUE(Eventually([&] { return McuReceived(root, " F8 50 58 00 58"); }));
    EXPECT_TRUE(Eventually([&] { return Sim(root, "audio").find("mixer 0\n") != std::string::npos; }));
    QuitShell();
    EXPECT_TRUE(Contains(log, "MSG:[CAudioCodecAK7738::codec_SetMixerOn]: Mix On\r\n")) << log;
}
