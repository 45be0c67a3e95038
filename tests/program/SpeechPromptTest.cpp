// A navigation prompt from the speech driver of a running shell: the mixer goes on for the prompt and
// off once its time is up, as the simulated MCU receives it.
#include <chrono>
#include <thread>

#include "velmora/PlatformConfig.h"
#include "VelmoraUiFixture.h"
#include "windows.h"

namespace {

class SpeechPrompt : public VelmoraUi {
protected:
    int Sim(const std::string& root, const std::string& words) {
        std::string command =
            std::string(VELMORA_SIM_TOOL) + " '" + root + "' " + words + " >>'" + dir + "/sim.log' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST_F(SpeechPrompt, MixesTheSpeechOverTheMainAudioForItsTime) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "dwVolGPS", "dword", "8"}), 0);
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "idNaviSpeechConfig", "dword", "1"}), 0);
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "dwVolMedia", "dword", "12"}), 0);
    velmora::Config().root = root;
    HANDLE launched = CreateEvent(nullptr, FALSE, FALSE, u"EVT_UI_LAUNCHED");
    ASSERT_NE(launched, nullptr);
    int shellCode = -1;
    std::thread shell([&] { shellCode = Run({"--headless", "--root", root, "--quit-after", "120"}); });
    ASSERT_EQ(WaitForSingleObject(launched, 60000), WAIT_OBJECT_0);
    EXPECT_EQ(Sim(root, "speech bogus"), 2);
    // Prompts count once the unit is on; until then the shell ignores them.
    EXPECT_TRUE(Eventually([&] {
        Sim(root, "speech prompt 3000");
        return McuReceived(root, " F8 50 58 01 59");
    }));
    EXPECT_TRUE(McuReceived(root, " F8 50 59 08 61")) << "the navigation volume goes to the MCU";
    // velmora-sim audio shows the mixer on for the prompt, and off once it is over.
    EXPECT_TRUE(
        Eventually([&] { return VelmoraUi::Sim(root, "audio").find("mixer 1\n") != std::string::npos; }));
    EXPECT_TRUE(Eventually([&] { return McuReceived(root, " F8 50 58 00 58"); }));
    EXPECT_TRUE(
        Eventually([&] { return VelmoraUi::Sim(root, "audio").find("mixer 0\n") != std::string::npos; }));
    EXPECT_TRUE(AskToQuit());
    shell.join();
    CloseHandle(launched);
    EXPECT_EQ(shellCode, 0) << log;
    EXPECT_NE(log.find("MSG:[CAudioCodecAK7738::codec_SetMixerOn]: Mix On\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
}
