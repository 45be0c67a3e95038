// The guidance-voice test screen on the manual clock: the voice's start, repeats and stop as ring-tone
// sends, the prompts through the sound player with their navigation-state posts, and its timers
// against stops that race them and against the panel's deletion.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DefaultSkin.h"
#include "fixtures/PumpUntil.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "home/PanelGuidanceVoice.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "ToneSynth.h"
#include "velmora/Clock.h"
#include "WavFile.h"
#include "winstring.h"

namespace {

using velmora::Clock;

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Message& m) {
    return os << std::hex << "0x" << m.message << "(0x" << m.wParam << ", 0x" << m.lParam << ")" << std::dec;
}

const Message kPlay{WM_MSG_RING_TONE, 0x10000, 0xFFFF};
const Message kStop{WM_MSG_RING_TONE, 0, 0};
const Message kOpened{WM_MSG_NAVI_APP_STATE, 1, 1};
const Message kDuckingPrompt{WM_MSG_NAVI_APP_STATE, 2, 0x10001};
const Message kNoDuckingPrompt{WM_MSG_NAVI_APP_STATE, 2, 1};
const Message kPromptOver{WM_MSG_NAVI_APP_STATE, 2, 0};

// The UI window: what the panel sent and posted to it, in the order the test thread handled it.
std::vector<Message> g_messages;
std::vector<std::u16string> g_mediaFiles;
std::function<void()> g_onPlay;

LRESULT CALLBACK RecordProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MSG_MEDIA_COMMAND) {
        if (wParam == 12)
            g_mediaFiles.push_back(reinterpret_cast<const WCHAR*>(lParam));
        return 0;
    }
    if (message != WM_MSG_RING_TONE && message != WM_MSG_NAVI_APP_STATE)
        return DefWindowProc(hWnd, message, wParam, lParam);
    g_messages.push_back({message, wParam, lParam});
    if (Message{message, wParam, lParam} == kPlay && g_onPlay)
        std::exchange(g_onPlay, nullptr)();
    return 0;
}

class GuidanceVoice : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        ASSERT_TRUE(screen.IsReady());
        Clock::UseManual(100000);
        WNDCLASS wc = {};
        wc.lpfnWndProc = RecordProc;
        wc.lpszClassName = u"GuidanceVoiceUI";
        static const ATOM atom = RegisterClass(&wc);
        ASSERT_NE(atom, 0);
        m_hWnd = CreateWindow(u"GuidanceVoiceUI", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        g_hUIWnd = m_hWnd;
        g_messages.clear();
        g_mediaFiles.clear();
        std::filesystem::create_directories(m_root / "ResidentFlash/Media");
        for (const char* name : {"navi_guidance.wav", "navi_guidance2.wav", "navi_guidance3.wav"})
            WavFile::Write((m_root / "ResidentFlash/Media" / name).string(),
                           ToneSynth::Tone(16000, 660, 300, 0.5), 16000);
        panel = std::make_unique<CPanelGuidanceVoice>();
        panel->Initialize(0x180000, nullptr, &textures, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    }
    void TearDown() override {
        panel.reset();
        sndPlaySound(nullptr, 0);
        g_onPlay = nullptr;
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    // Moves the clock on by ms in 100 ms steps, answering the timer thread's sends and taking the posts
    // after each step; what reached the UI window.
    std::vector<Message> RunFor(DWORD ms) {
        for (DWORD t = 0; t < ms; t += 100) {
            Clock::Advance(100);
            Settle();
        }
        return std::exchange(g_messages, {});
    }
    // Handles what the timer thread has sent or posted by now: a one-shot of our own, due 1 ms later,
    // fires once every callback due before it has returned (each step thus moves the clock 101 ms).
    void Settle() {
        std::atomic<bool> fired{false};
        UINT id = timeSetEvent(
            1, 1,
            [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
                *reinterpret_cast<std::atomic<bool>*>(user) = true;
            },
            reinterpret_cast<DWORD_PTR>(&fired), TIME_ONESHOT);
        ASSERT_NE(id, 0u);
        Clock::Advance(1);
        ASSERT_TRUE(PumpUntil([&] { return fired.load(); }));
        Pump();
    }
    void Press(int idControl) {
        panel->HandleControlMSG(idControl, 1, 0, 0);
        Pump();
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    std::string Sounds() {
        std::ifstream in(m_root / ".velmora/sounds.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    GlScreen screen{800, 480};
    CTexManagerGL textures{nullptr, nullptr};
    HWND m_hWnd = nullptr;
    std::unique_ptr<CPanelGuidanceVoice> panel;
};

} // namespace

TEST_F(GuidanceVoice, EntryReportsTheNavigationProgramOpenAndTheButtonsSpanTheScreen) {
    panel->OnEnterPanel(0, 0, nullptr);
    Pump();
    EXPECT_EQ(g_messages, std::vector<Message>{kOpened});
    EXPECT_FALSE(panel->IsShowStatusBar());
    // On the 800 x 480 screen, as the README gives them.
    const LONG tops[3] = {20, 130, 240};
    const char16_t* captions[3] = {u"Start Simulating Guidance Voice", u"Play Notification Allow Ducking",
                                   u"Play Notification Not Allow Ducking"};
    for (int id = 0; id < 3; ++id) {
        RECT rc;
        panel->GetButton(id).GetScreenRect(rc);
        EXPECT_EQ(rc.left, 20) << id;
        EXPECT_EQ(rc.right, 780) << id;
        EXPECT_EQ(rc.top, tops[id]) << id;
        EXPECT_EQ(rc.bottom, tops[id] + 100) << id;
        EXPECT_EQ(std::u16string(panel->GetButton(id).GetCaption()), captions[id]);
    }
}

TEST_F(GuidanceVoice, TheButtonsAreDrawnInTheSkinsFaceWhereTheReadmeSaysAndTheSimulatingOneSelected) {
    CTexManagerGL skin(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(LoadDefaultSkin(m_root, &skin));
    CPanelGuidanceVoice drawn;
    drawn.Initialize(0x180000, nullptr, &skin, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    drawn.OnEnterPanel(0, 0, nullptr);
    Pump();
    auto frame = [&] {
        for (int i = 0; i < 30; ++i) {
            Clock::Advance(50);
            screen.BeginFrame();
            drawn.Render();
        }
    };
    frame();
    const std::array<int, 3> black = {0, 0, 0};
    for (int y : {70, 180, 290})
        EXPECT_NE(screen.Pixel(400, y), black) << "a button at y " << y;
    for (auto [x, y] : {std::pair{400, 125}, {400, 235}, {10, 70}, {790, 180}, {400, 400}})
        EXPECT_EQ(screen.Pixel(x, y), black) << "between or beside the buttons at " << x << ", " << y;
    for (int top : {20, 130, 240})
        EXPECT_TRUE(FaceShowsWhole(screen, RECT{20, top, 780, top + 100})) << "the face at y " << top;
    const std::array<int, 3> normal = screen.Pixel(400, 70);
    drawn.HandleControlMSG(CPanelGuidanceVoice::IDC_SIMULATE, 1, 0, 0);
    frame();
    EXPECT_NE(screen.Pixel(400, 70), normal) << "the selected face";
    EXPECT_EQ(screen.Pixel(400, 180), normal);
    drawn.HandleControlMSG(CPanelGuidanceVoice::IDC_SIMULATE, 1, 0, 0);
}

TEST_F(GuidanceVoice, TheVoicePlaysAtThreeSecondsThenEveryTenUntilStopped) {
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    EXPECT_EQ(g_mediaFiles, std::vector<std::u16string>{u"\\ResidentFlash\\Media\\navi_guidance.wav"});
    EXPECT_EQ(std::u16string(panel->GetButton(0).GetCaption()), u"Stop Simulating Guidance Voice");
    EXPECT_EQ(panel->GetButton(0).GetStatus(), CButtonGL::kSelected);
    EXPECT_TRUE(RunFor(2900).empty());
    EXPECT_EQ(RunFor(100), std::vector<Message>{kPlay});
    EXPECT_TRUE(RunFor(9800).empty());
    EXPECT_EQ(RunFor(300), std::vector<Message>{kPlay});
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    EXPECT_EQ(RunFor(30000), std::vector<Message>{kStop});
    EXPECT_EQ(std::u16string(panel->GetButton(0).GetCaption()), u"Start Simulating Guidance Voice");
    EXPECT_EQ(panel->GetButton(0).GetStatus(), CButtonGL::kNormal);
}

TEST_F(GuidanceVoice, AStopBeforeThreeSecondsPlaysNothingAndALaterStartBeginsAgain) {
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    RunFor(2000);
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    EXPECT_EQ(RunFor(20000), std::vector<Message>{kStop});
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    EXPECT_TRUE(RunFor(2900).empty());
    EXPECT_EQ(RunFor(100), std::vector<Message>{kPlay});
}

TEST_F(GuidanceVoice, APromptStopsTheVoicePlaysItsFileAndIsOverAfterTwoSeconds) {
    const struct {
        int idControl;
        const char* file;
        Message state;
    } cases[] = {
        {CPanelGuidanceVoice::IDC_DUCK_ALLOWED, "navi_guidance3.wav", kDuckingPrompt},
        {CPanelGuidanceVoice::IDC_DUCK_FORBIDDEN, "navi_guidance2.wav", kNoDuckingPrompt},
    };
    for (const auto& c : cases) {
        Press(CPanelGuidanceVoice::IDC_SIMULATE);
        g_messages.clear();
        Press(c.idControl);
        EXPECT_FALSE(panel->IsSimulating());
        EXPECT_EQ(Sounds().find(std::string("play \\ResidentFlash\\Media\\") + c.file) != std::string::npos,
                  true)
            << Sounds();
        // A second press while the prompt is on is ignored.
        Press(c.idControl);
        EXPECT_EQ(RunFor(1900), (std::vector<Message>{kStop, c.state})) << c.file;
        EXPECT_EQ(RunFor(100), std::vector<Message>{kPromptOver}) << c.file;
        EXPECT_TRUE(RunFor(10000).empty()) << "the voice stays off";
    }
    size_t plays = 0;
    for (size_t at = Sounds().find("play "); at != std::string::npos; at = Sounds().find("play ", at + 1))
        ++plays;
    EXPECT_EQ(plays, 2u) << Sounds();
}

TEST_F(GuidanceVoice, APromptThatCannotPlayPostsNothingAndStartsNoTimer) {
    std::filesystem::remove(m_root / "ResidentFlash/Media/navi_guidance3.wav");
    Press(CPanelGuidanceVoice::IDC_DUCK_ALLOWED);
    EXPECT_TRUE(RunFor(3000).empty());
    // No prompt timer was left pending: the other prompt plays at once.
    Press(CPanelGuidanceVoice::IDC_DUCK_FORBIDDEN);
    EXPECT_EQ(RunFor(2000), (std::vector<Message>{kNoDuckingPrompt, kPromptOver}));
}

TEST_F(GuidanceVoice, AndroidAutoTakingOverNavigationStopsTheVoice) {
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    for (auto [msg, value] : {std::pair{3, 0}, {1, 1}, {2, 1}, {4, 1}})
        panel->OnAndroidAutoMsg(msg, value);
    EXPECT_TRUE(panel->IsSimulating()) << "only message 3 with a value stops it";
    panel->OnAndroidAutoMsg(3, 1);
    EXPECT_FALSE(panel->IsSimulating());
    EXPECT_EQ(RunFor(20000), std::vector<Message>{kStop});
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    EXPECT_EQ(RunFor(3000), std::vector<Message>{kPlay});
}

// The repeat callback waits in its send for the GUI thread; a stop handled in that wait must neither
// wait for the callback (it would never return) nor leave the voice playing or repeating.
TEST_F(GuidanceVoice, AStopWhileTheVoiceIsBeingSentNeitherHangsNorPlaysOnOrRepeats) {
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    g_onPlay = [this] { panel->HandleControlMSG(CPanelGuidanceVoice::IDC_SIMULATE, 1, 0, 0); };
    // A stop that waits for the callback never returns: end the run with a clear failure instead.
    std::promise<void> answered;
    std::thread watchdog([done = answered.get_future()] {
        if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            std::fprintf(stderr, "the stop waits for the callback that waits for it\n");
            std::_Exit(1);
        }
    });
    const std::vector<Message> sent = RunFor(3000);
    answered.set_value();
    watchdog.join();
    EXPECT_EQ(sent, (std::vector<Message>{kPlay, kStop, kStop}))
        << "the play answered after the stop is stopped again";
    EXPECT_TRUE(RunFor(30000).empty());
    EXPECT_FALSE(panel->IsSimulating());
}

// Deleting the panel with both timers pending: no callback may reach the freed panel.
TEST_F(GuidanceVoice, DeletingThePanelKillsBothTimers) {
    Press(CPanelGuidanceVoice::IDC_DUCK_FORBIDDEN);
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    g_messages.clear();
    panel.reset();
    EXPECT_TRUE(RunFor(15000).empty());
}

// Deleting the panel as the voice falls due: whether its callback has not begun or waits in its send
// for this thread, the deletion neither hangs nor leaves a callback to reach the freed panel.
TEST_F(GuidanceVoice, DeletingThePanelAsTheVoiceFallsDue) {
    Press(CPanelGuidanceVoice::IDC_SIMULATE);
    Clock::Advance(3000);
    panel.reset();
    const std::vector<Message> sent = RunFor(15000);
    EXPECT_TRUE(sent.empty() || sent == (std::vector<Message>{kPlay, kStop}))
        << ::testing::PrintToString(sent);
}
