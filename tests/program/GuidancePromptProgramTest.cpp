// The guidance-voice test screen of a running shell, opened by velmora-sim: its ducking prompt reaches
// the sound player's record, and a tap while the prompt's two seconds last plays nothing more.
#include <filesystem>
#include <sstream>

#include "VelmoraUiFixture.h"

namespace {

class GuidancePrompt : public VelmoraUi {
protected:
    // Lines of the sound player's record that begin with word and name the ducking prompt.
    size_t PromptLines(const std::string& root, const std::string& word) {
        std::istringstream lines(ReadFile(root + "/.velmora/sounds.log"));
        size_t n = 0;
        for (std::string line; std::getline(lines, line);)
            n += line.rfind(word + " ", 0) == 0 && line.find("navi_guidance3.wav") != std::string::npos;
        return n;
    }
    size_t Plays(const std::string& root) { return PromptLines(root, "play"); }
    // Taps the ducking button until the sound player has played its prompt count times.
    bool TapDucking(const std::string& root, size_t count) {
        int polls = 0;
        return Eventually([&] {
            if (polls++ % 100 == 0)
                SimCode(root, "touch tap 400 180");
            return Plays(root) >= count;
        });
    }
};

} // namespace

TEST_F(GuidancePrompt, TheDuckingPromptPlaysOnceForTapsWithinItsTwoSeconds) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root + "/ResidentFlash/Media");
    std::filesystem::copy_file(VELMORA_DUCKING_PROMPT, root + "/ResidentFlash/Media/navi_guidance3.wav");
    env.push_back("VELMORA_WAVE_OUT0=null");
    ASSERT_TRUE(StartShell(root));
    // Opened once the start-up opening has gone home, which would replace it.
    ASSERT_TRUE(Logged("->0x1ffff],"));
    EXPECT_EQ(SimCode(root, "page 0x180000"), 0);
    EXPECT_TRUE(Logged("[0x1ffff->0x180000],"));

    ASSERT_TRUE(TapDucking(root, 1));
    EXPECT_EQ(SimCode(root, "touch tap 400 180"), 0);
    // A second play would stop the first; the first ending on its own is well inside the two seconds.
    EXPECT_TRUE(Eventually([&] { return PromptLines(root, "end") == 1; }));
    EXPECT_EQ(Plays(root), 1u) << ReadFile(root + "/.velmora/sounds.log");
    // After the guard a tap plays it again.
    EXPECT_TRUE(TapDucking(root, 2)) << ReadFile(root + "/.velmora/sounds.log");

    QuitShell();
}
