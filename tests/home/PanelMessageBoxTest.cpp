// The message box: answers with and without closing, a time-out and Back that answer nothing, and a
// new request that replaces the box; the Yes and No faces drawn whole, in the box and stretched.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "DefaultSkin.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/ButtonGL.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "home/PanelMessageBox.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/PostTarget.h"
#include "velmora/Clock.h"

namespace {

// The defaulted comparison lets whole lists of answers be compared, so their number and order are
// checked along with their values.
struct Answer {
    int idReturn, code;
    bool operator==(const Answer&) const = default;
};

// Shared by the tests because Record is a plain function with no fixture to write into; SetUp
// empties it before each test.
std::vector<Answer> g_answers;

// Has the signature a MessageBoxRequest wants for its callback. It keeps the request's id and the
// answer code, 1 for Yes and 2 for No, and drops the other arguments.
void Record(int idReturn, int wMsg, int, LPARAM, void*) {
    g_answers.push_back(Answer{idReturn, wMsg});
}

class PanelMessageBoxTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        // Time moves only through Clock::Advance from here on, so the time-out limits can be
        // tested to the millisecond.
        velmora::Clock::UseManual(50000);
        // Makes the fixture's own window the UI window, which lets Switches() read the page
        // requests the box posts.
        g_hUIWnd = m_window.Hwnd();
        g_answers.clear();
        box.Initialize(0x1c0000, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        // The class sits in the high word: 0x30000 is class 3, the value the tests expect from
        // Switches().
        box.SetPrevPanel(0x30000, 0);
    }
    void TearDown() override {
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    // Buttons 0 asks for Yes and No, and -1 shows none; a time-out of 0xFFFFFFFF means no
    // time-out. The request is a local that ends with this call, while the tests press keys and
    // let time pass afterwards.
    void Ask(int buttons, DWORD timeoutMs, BOOL closeOnAnswer, int idReturn = 601) {
        MessageBoxRequest r{idReturn, Record, nullptr,   buttons,      u"Pair?",
                            u"1234",  0,      timeoutMs, closeOnAnswer};
        box.Show(&r);
    }
    // The classes of the page requests posted since the last call.
    std::vector<DWORD> Switches() {
        std::vector<DWORD> out;
        for (auto [w, l] : m_window.Take(WM_MSG_SWITCH_PAGE)) {
            // The message carries a heap pointer in its LPARAM; taking ownership here frees the
            // request once its class has been read.
            std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(l));
            out.push_back(static_cast<DWORD>(r->idClass));
        }
        return out;
    }

    PostTarget m_window;
    CPanelMessageBox box;
};

} // namespace

TEST_F(PanelMessageBoxTest, YesAndNoAnswerWithAndWithoutClosing) {
    Ask(0, 0xFFFFFFFF, FALSE);
    EXPECT_TRUE(box.AreButtonsShown());
    box.HandleControlMSG(CPanelMessageBox::IDC_YES, 1, 0, 0);
    EXPECT_EQ(g_answers, (std::vector<Answer>{{601, 1}}));
    EXPECT_TRUE(Switches().empty()) << "the requester closes the box";
    EXPECT_TRUE(box.IsActive());
    Ask(0, 0xFFFFFFFF, TRUE);
    box.HandleControlMSG(CPanelMessageBox::IDC_NO, 1, 0, 0);
    EXPECT_EQ(g_answers, (std::vector<Answer>{{601, 1}, {601, 2}}));
    EXPECT_EQ(Switches(), (std::vector<DWORD>{3})) << "back to the panel it came from";
    EXPECT_FALSE(box.IsActive());
}

TEST_F(PanelMessageBoxTest, ATimeOutBackAndCloseAnswerNothing) {
    Ask(-1, 3000, FALSE);
    EXPECT_FALSE(box.AreButtonsShown());
    // Exactly 3000 ms have passed, which does not yet count as timed out; the one millisecond
    // added below makes it 3001 and closes the box.
    velmora::Clock::Advance(3000);
    box.CheckTimeout();
    EXPECT_TRUE(Switches().empty()) << "not longer than the time-out yet";
    velmora::Clock::Advance(1);
    box.CheckTimeout();
    EXPECT_EQ(Switches(), (std::vector<DWORD>{3}));
    box.CheckTimeout();
    EXPECT_TRUE(Switches().empty()) << "once";

    Ask(0, 0xFFFFFFFF, FALSE);
    velmora::Clock::Advance(100000);
    box.CheckTimeout();
    EXPECT_TRUE(Switches().empty()) << "no time-out";
    box.HandleControlMSG(CPanelMessageBox::IDC_BACK, 1, 0, 0);
    EXPECT_EQ(Switches(), (std::vector<DWORD>{3}));
    Ask(0, 0xFFFFFFFF, FALSE);
    box.Close();
    EXPECT_EQ(Switches(), (std::vector<DWORD>{3}));
    EXPECT_TRUE(g_answers.empty());
}

TEST_F(PanelMessageBoxTest, ANewRequestReplacesTheBoxWithoutAnAnswer) {
    Ask(0, 0xFFFFFFFF, FALSE, 601);
    // Differs from the pending question in id, buttons and text, so the checks below can tell
    // which request the box holds. Its null text must read back as an empty string.
    MessageBoxRequest notice{700, Record, nullptr, -1, u"USB hub", nullptr, 2, 3000, FALSE};
    box.Show(&notice);
    EXPECT_EQ(std::u16string(box.GetTitle().GetBuffer()), u"USB hub");
    EXPECT_EQ(box.GetText().GetLength(), 0);
    EXPECT_FALSE(box.AreButtonsShown());
    EXPECT_TRUE(g_answers.empty()) << "the first requester hears nothing";
}

TEST_F(PanelMessageBoxTest, TheSkinsFacesShowWholeInTheBoxAndStretched) {
    GlScreen screen{800, 480};
    ASSERT_TRUE(screen.IsReady());
    CTexManagerGL skin(nullptr, nullptr);
    // A fatal failure inside a helper leaves just the helper; the wrapper ends the test too,
    // before it draws with an incomplete skin.
    ASSERT_NO_FATAL_FAILURE(LoadDefaultSkin(m_root, &skin));
    CPanelMessageBox drawn;
    drawn.Initialize(0x1c0000, nullptr, &skin, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    MessageBoxRequest r{601, Record, nullptr, 0, u"Pair?", u"1234", 0, 0xFFFFFFFF, FALSE};
    drawn.Show(&r);
    drawn.OnEnterPanel(0, 0, nullptr);
    // Steps the manual clock 1500 ms in all, drawing a frame after each 50 ms; the pixels are then
    // read from the last frame.
    for (int i = 0; i < 30; ++i) {
        velmora::Clock::Advance(50);
        screen.BeginFrame();
        drawn.Render();
    }
    // Yes and No: 390 x 100, 100 above the bottom edge, a quarter of the width from the centre.
    EXPECT_TRUE(FaceShowsWhole(screen, RECT{5, 330, 395, 430})) << "Yes";
    // The centre lies at 400 + 800 / 4 = 600 across and 480 - 100 = 380 down, which gives 405 to
    // 795 and 330 to 430. Yes mirrors it around 200.
    EXPECT_TRUE(FaceShowsWhole(screen, RECT{405, 330, 795, 430})) << "No";
    // Yes ends at 395 and No starts at 405, so x = 400 falls in the gap of 10 pixels.
    EXPECT_FALSE(IsFaceRim(screen.Pixel(400, 380))) << "nothing of them between the two";

    // The phone screen's call button stretches the face to 400 x 56.
    CButtonGL call;
    call.Initialize(1, nullptr, skin.GetTexture(1101), nullptr, skin.GetTexture(1102));
    call.SetSizeWH(400, 56, FALSE);
    screen.BeginFrame();
    call.Render();
    // No position was set, and the button is expected in the middle of the screen: (800 - 400) / 2
    // = 200 and (480 - 56) / 2 = 212.
    EXPECT_TRUE(FaceShowsWhole(screen, RECT{200, 212, 600, 268}));
}
