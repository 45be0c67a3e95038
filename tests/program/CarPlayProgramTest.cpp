// The CarPlay adapter's notices as a running shell takes them, given with velmora-sim: the modes, the
// duck and unduck of the head unit's audio, and the audio formats of a projected call and of Siri.
#include "VelmoraUiFixture.h"

namespace {

using CarPlayProgram = VelmoraUi;

struct NoticeRow {
    const char* notice; // TYPE VALUE
    const char* logs;   // the line the shell logs for it
    const char* audio;  // what "audio" shows after it, or nothing
};

} // namespace

// In order on one shell. Without a phone the modes leave navigation with the head unit, so a duck
// starts no navigation prompt; the unduck ends the speech 500 ms later; a call's format picks the work
// mode (16: 3, 64: 4, else 2); Siri's format, with no speech recognition, only logs.
TEST_F(CarPlayProgram, EachNoticeDoesItsPart) {
    const NoticeRow rows[] = {
        {"6 1", nullptr, nullptr},
        {"8 50", "MSG:[CGUI_Quillon::OnCarPlayMsg]: CARPLAY_DUCK_STATUS 50\r\n", "speech 0 "},
        {"9 0", "MSG:[CGUI_Quillon::OnSpeechTerminate]: ", nullptr},
        {"14 3", "---CARPLAY_SIRI_AUDIO_FORMAT=3---\r\n", "work mode 0\n"},
        {"11 16", "---CARPLAY_PHONE_AUDIO_FORMAT=16---\r\n", "work mode 3\n"},
        {"11 64", "---CARPLAY_PHONE_AUDIO_FORMAT=64---\r\n", "work mode 4\n"},
        {"11 8", "---CARPLAY_PHONE_AUDIO_FORMAT=8---\r\n", "work mode 2\n"},
    };
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    EXPECT_NE(Sim(root, "carplay 8").find("usage: carplay TYPE VALUE"), std::string::npos);
    size_t start = ShellLog().size();
    for (const NoticeRow& row : rows) {
        size_t mark = ShellLog().size();
        ASSERT_EQ(Sim(root, std::string("carplay ") + row.notice), "");
        if (row.logs) {
            EXPECT_TRUE(LoggedAfter(mark, row.logs)) << row.notice;
        }
        if (row.audio) {
            EXPECT_TRUE(Eventually([&] { return Contains(Sim(root, "audio"), row.audio); }))
                << row.notice << ": " << Sim(root, "audio");
        }
    }
    EXPECT_TRUE(Contains(Sim(root, "audio"), "call 1\n")) << "the projected call is the shell's call";
    EXPECT_FALSE(Contains(ShellLog().substr(start), "MSG:[CGUI_Quillon::OnSpeechStart]"));
    QuitShell();
}
