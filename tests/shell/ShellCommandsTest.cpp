// The command and query messages reach the UI window on its own thread with their packing, and the
// window's answers come back to the caller.
#include <functional>
#include <string>

#include "fixtures/ShellTestRoot.h"
#include "shell/GUI_Quillon.h"
#include "shell/NaviSpeech.h"
#include "shell/ShellCommands.h"
#include "UIWindowThread.h"

namespace {

// Runs a table of calls against a UI window that lives on a thread of its own. Each row pairs a
// call with the message and packed parameters it must turn into, the window's answer and the
// caller's result. Two parameterized tests walk the same rows, one with the window and one with
// g_hUIWnd cleared. The log tests use the same kind of window but look at the debug output.
struct CommandCase {
    const char* name;
    // Wrapped in a lambda so that functions with different parameters and results fit one row
    // type.
    std::function<LRESULT()> call;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;   // what the window answers
    LRESULT expected; // what the caller gets
};

// SwitchAudioSRC packs its last three arguments into lParam at bits 0, 8 and 24: 1, 300 and 2 give
// 0x02012C01. Too large a value is held at its field's maximum, not masked: 0x12345 becomes
// 0xFFFF, not 0x2345. In RequestAudioFade the first argument lands at bit 24 of wParam, and the
// duck time is kept from 100 to 0xFFFF, so 20 becomes 100. The answers 9 and 7 differ from the
// expected 0 to show that they are not passed on.
const CommandCase kCommandCases[] = {
    {"SendMediaCommand", [] { return SendMediaCommand(2, 11); }, WM_MSG_MEDIA_COMMAND, 2, 11, 5, 5},
    {"SendBluetoothCommand", [] { return SendBluetoothCommand(14, 0); }, WM_MSG_BT_COMMAND, 14, 0, 1, 1},
    {"SendRadioCommand", [] { return SendRadioCommand(7, 1); }, WM_MSG_RADIO_COMMAND, 7, 1, 0, 0},
    {"SendiPodCommand", [] { return SendiPodCommand(3, 4), LRESULT{0}; }, WM_MSG_IPOD_COMMAND, 3, 4, 9, 0},
    {"SendFactoryCommand", [] { return SendFactoryCommand(21, 22); }, WM_MSG_FACTORY_COMMAND, 21, 22, 2, 2},
    {"GetCurrentAudioSRC", [] { return LRESULT(GetCurrentAudioSRC()); }, WM_MSG_GET_AUDIO_SRC, 0, 0, 11, 11},
    {"SwitchAudioSRC", [] { return SwitchAudioSRC(7, 1, 300, 2); }, WM_MSG_SWITCH_AUDIO_SRC, 7,
     1 + (300 << 8) + (2 << 24), 1, 1},
    {"SwitchAudioSRCHoldsEachFieldToItsWidth", [] { return SwitchAudioSRC(1, 0x1FF, 0x12345, 0x300); },
     WM_MSG_SWITCH_AUDIO_SRC, 1, 0xFF | 0xFFFF << 8 | 0xFFu << 24, 1, 1},
    {"RequestAudioFade", [] { return RequestAudioFade(1, 1, 43, 1, 400); }, WM_MSG_MUTE,
     43 + (1 << 16) + (1 << 24), 400 + (1 << 16), 0, 0},
    {"RequestAudioFadeShortDuckTakesTheLeast", [] { return RequestAudioFade(0, 0, 43, 0, 20); }, WM_MSG_MUTE,
     43, 100, 0, 0},
    // A duck time beyond 16 bits would otherwise be read back as a fade on duck.
    {"RequestAudioFadeLongDuckStaysInItsField", [] { return RequestAudioFade(1, 0, 43, 0, 70000); },
     WM_MSG_MUTE, 43 + (1 << 24), 0xFFFF, 0, 0},
    {"SwitchMediaClassSRC", [] { return SwitchMediaClassSRC(0x20000, 9); }, WM_MSG_SWITCH_MEDIA_CLASS_SRC,
     0x20000, 9, 1, 1},
    {"GetCurrentSrcPlayingStatus", [] { return GetCurrentSrcPlayingStatus(); }, WM_MSG_GET_SRC_PLAYING_STATUS,
     0, 0, 1, 1},
    {"IsMuteActive", [] { return IsMuteActive(); }, WM_MSG_IS_MUTED, 0, 0, 1, 1},
    {"IsManualMute", [] { return IsManualMute(); }, WM_MSG_IS_MANUAL_MUTE, 0, 0, 1, 1},
    {"EnableNaviSpeechWithoutVolume", [] { return LRESULT(EnableNaviSpeech(1, 0)); }, WM_MSG_SPEECH_ENABLE, 1,
     0, 7, 0},
};

class ShellCommandMessage : public ShellTestRoot, public ::testing::WithParamInterface<CommandCase> {};
class ShellQueryLog : public ShellTestRoot {};

} // namespace

TEST_P(ShellCommandMessage, ReachesTheUIWindowOnItsThreadAndAnswers) {
    const CommandCase& c = GetParam();
    UIWindowThread window;
    // Set before the call, which returns with the window's answer.
    window.Answer(c.message, c.answer);
    EXPECT_EQ(c.call(), c.expected);
    auto received = window.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, c.message);
    EXPECT_EQ(received[0].wParam, c.wParam);
    EXPECT_EQ(received[0].lParam, c.lParam);
    EXPECT_EQ(received[0].thread, window.ThreadId());
    // Together with the line above this proves that the message crossed threads and was not
    // handled in the caller's.
    EXPECT_NE(received[0].thread, GetCurrentThreadId());
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Functions, ShellCommandMessage, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ShellCommandMessage, WithoutUIWindowSendsNothingAndAnswersZero) {
    const CommandCase& c = GetParam();
    UIWindowThread window;
    window.Answer(c.message, c.answer);
    g_hUIWnd = nullptr;
    EXPECT_EQ(c.call(), 0);
    // A result of 0 alone proves little, as some rows expect 0 anyway; the window must also have
    // received nothing.
    EXPECT_TRUE(window.Settle().empty());
}

TEST_F(ShellQueryLog, AnsweredMediaClassSwitchIsLogged) {
    UIWindowThread window;
    // No answer has been set yet, so the window refuses.
    SwitchMediaClassSRC(0x40002, 0);
    EXPECT_FALSE(Logged("SwitchMediaClassSRC")) << "a refused switch is not logged";
    window.Answer(WM_MSG_SWITCH_MEDIA_CLASS_SRC, 1);
    // The same call again; only the window's answer has changed.
    SwitchMediaClassSRC(0x40002, 0);
    EXPECT_TRUE(Logged("MSG:[SwitchMediaClassSRC]: idClass:0x40002, bRet:1 \r\n")) << Log();
}

TEST_F(ShellQueryLog, PlayingStatusIsLoggedWithTheAnswer) {
    UIWindowThread window;
    window.Answer(WM_MSG_GET_SRC_PLAYING_STATUS, 1);
    GetCurrentSrcPlayingStatus();
    EXPECT_TRUE(Logged("####### GetCurrentSrcPlayingStatus,  bRet:1 ####### \r\n")) << Log();
}
