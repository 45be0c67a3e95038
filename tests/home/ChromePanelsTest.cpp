// The keyboard, explorer and idle-clock panels: answers through the callbacks, the ways back, and the
// idle clock's texts.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/GlScreen.h"
#include "gui/GuiTestSupport.h"
#include "gui/KeyboardTestSupport.h"
#include "gui/TexManagerGL.h"
#include "home/PanelExplorer.h"
#include "home/PanelIdle.h"
#include "home/PanelKeyboard.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/PostTarget.h"
#include "velmora/Clock.h"

namespace {

// Drives the keyboard, explorer and idle panels directly and checks what they send out. Answers
// arrive through Record, the callback placed in each request, and gather in g_answers. Page
// switches arrive as messages at m_window, which the fixture installs as g_hUIWnd, and Switches
// collects them. The keyboard and explorer tests initialize the panel, name the previous one, hand
// over the request and render before any input. The idle tests need no fixture.
struct Answer {
    int idReturn;
    std::u16string text;
    bool operator==(const Answer&) const = default;
};

// Global because the callback is a plain function and the requests here pass it no context. SetUp
// empties it, so answers add up within one test.
std::vector<Answer> g_answers;

void Record(int idReturn, int, int, LPARAM lpPara, void*) {
    // The text is copied here, so the panel's buffer may change afterwards. The parameter must
    // point to a terminated string.
    g_answers.push_back(Answer{idReturn, reinterpret_cast<const WCHAR*>(lpPara)});
}

struct Switch {
    int idClass, idPanel, animation;
    bool operator==(const Switch&) const = default;
};

class ChromePanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(screen.IsReady());
        velmora::Clock::UseManual(10000);
        g_hUIWnd = m_window.Hwnd();
        g_answers.clear();
    }
    void TearDown() override {
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
    }
    std::vector<Switch> Switches() {
        std::vector<Switch> out;
        for (auto [w, l] : m_window.Take(WM_MSG_SWITCH_PAGE)) {
            // The message carries a heap request that its receiver owns, so it is freed here once
            // its fields are copied.
            std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(l));
            out.push_back(Switch{r->idClass, r->idPanel, r->animationType});
        }
        return out;
    }
    template <typename Panel> void Tap(Panel& panel, CObjectGL* key) {
        // Press and release share one point and one manual time, so the tap is neither a drag nor
        // a long press.
        TouchPoint pt = keyboardtest::Centre(key);
        panel.OnTouchDown(&pt);
        panel.OnTouchUp(&pt);
    }

    // Declared before the texture manager, so it is built first and destroyed last.
    GlScreen screen{800, 480};
    CTexManagerGL textures{nullptr, nullptr};
    PostTarget m_window;
};

} // namespace

TEST_F(ChromePanelsTest, KeyboardOkAnswersTheTextAndCloseAnswersNothing) {
    keyboardtest::AddKeyTextures(&textures);
    CPanelKeyboard panel;
    panel.Initialize(0x1e0000, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    // The high word of 0xA0000 is 10, the class that the expected switches report.
    panel.SetPrevPanel(0xA0000, 0);
    KeyboardRequest request{5587, Record, nullptr, 1, u"Device name", u"Velmora", 14, TRUE};
    panel.SetNotification(&request);
    screen.BeginFrame();
    panel.Render();
    Tap(panel, panel.GetKeyboard().GetKey(CKeyBoardGL::SLOT_OK));
    EXPECT_EQ(g_answers, (std::vector<Answer>{{5587, u"Velmora"}}));
    EXPECT_EQ(Switches(), (std::vector<Switch>{{10, 0, 0}})) << "back to where it was asked";

    // With bReturn cleared, OK still answers, which makes two entries, but posts no switch.
    request.bReturn = FALSE;
    panel.SetNotification(&request);
    Tap(panel, panel.GetKeyboard().GetKey(CKeyBoardGL::SLOT_OK));
    EXPECT_EQ(g_answers.size(), 2u);
    EXPECT_TRUE(Switches().empty()) << "the requester switches away itself";
    // Close and Back each post one switch and add no answer, hence two equal switches and a count
    // still at two.
    Tap(panel, panel.GetKeyboard().GetKey(CKeyBoardGL::SLOT_CLOSE));
    panel.OnBack();
    EXPECT_EQ(g_answers.size(), 2u);
    EXPECT_EQ(Switches(), (std::vector<Switch>{{10, 0, 0}, {10, 0, 0}}));
}

TEST_F(ChromePanelsTest, ExplorerAnswersAFileAndGoesUpOnBack) {
    guitest::TempRoot root;
    root.MakeDir("USB Disk/Music");
    std::ofstream(root.Host("USB Disk/navi.exe")) << "x";
    CPanelExplorer panel;
    panel.Initialize(0x1d0000, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    panel.SetPrevPanel(0xA0000, 0);
    ExplorerRequest request{6091, Record, nullptr, u"Navigation", u"\\USB Disk\\", u"exe"};
    panel.SetBrowseRequest(&request);
    auto settle = [&] {
        // One frame is rendered even if the explorer already reports ready, since that may still
        // be the state before the folder changed. The limit of 100 frames makes a listing that
        // does not finish fail a later check instead of hanging.
        for (int i = 0; i < 100 && (i == 0 || !panel.GetExplorer().IsReady()); ++i) {
            screen.BeginFrame();
            panel.Render();
        }
    };
    settle();
    CListBoxGL& list = panel.GetExplorer().GetList();
    ASSERT_EQ(list.GetItemCount(), 3); // "..", Music, navi.exe
    list.SetCurSel(1);
    // Key 28 acts on the selected row: a folder becomes the current path, a file goes to the
    // callback.
    panel.OnKey(28, 1);
    EXPECT_TRUE(g_answers.empty()) << "a folder is entered, not answered";
    EXPECT_EQ(std::u16string(panel.GetExplorer().GetCurrentPath()), u"\\USB Disk\\Music\\");
    settle();
    panel.OnBack();
    EXPECT_TRUE(Switches().empty()) << "Back below the root goes up a folder";
    EXPECT_EQ(std::u16string(panel.GetExplorer().GetCurrentPath()), u"\\USB Disk\\");
    // The rows must be those of the parent folder again before row 2 can mean navi.exe.
    settle();
    list.SetCurSel(2);
    panel.OnKey(28, 1);
    EXPECT_EQ(g_answers, (std::vector<Answer>{{6091, u"\\USB Disk\\navi.exe"}}));
    EXPECT_TRUE(Switches().empty()) << "the key path stays";
    panel.HandleControlMSG(CPanelExplorer::IDC_CLOSE, 1, 0, 0);
    EXPECT_EQ(Switches(), (std::vector<Switch>{{10, -1, 3}})) << "the close button leads to the settings";
    // Setting the root directly leaves Back no folder to climb to, so it returns to the previous
    // panel with page 0, where the close button gave -1.
    panel.GetExplorer().SetPath(u"\\");
    panel.OnBack();
    EXPECT_EQ(Switches(), (std::vector<Switch>{{10, 0, 3}})) << "Back at the root leaves";
}

TEST(PanelIdleTexts, TwelveAndTwentyFourHourClockAndTheDate) {
    // Hour 0 and hour 12 both read 12 and differ in the marker alone, 13 becomes 1, and the
    // 24-hour form has a null marker.
    struct Case {
        WORD hour, minute;
        BOOL twelve;
        const char16_t* time;
        const char16_t* ampm;
    } cases[] = {{0, 5, TRUE, u"12:05", u"AM"},
                 {12, 30, TRUE, u"12:30", u"PM"},
                 {13, 7, TRUE, u"1:07", u"PM"},
                 {9, 5, FALSE, u"9:05", nullptr}};
    for (const Case& c : cases) {
        // The third field is the day of the week and the fourth the day, so this is 5 March,
        // written day first with leading zeros.
        SYSTEMTIME st = {2024, 3, 2, 5, c.hour, c.minute, 0, 0};
        CPanelIdle::DigitalTexts t = CPanelIdle::TextsFor(st, c.twelve);
        EXPECT_EQ(std::u16string(t.time), c.time);
        // A null marker becomes a dash on both sides, so no string is built from null and a
        // missing marker differs from a present one.
        EXPECT_EQ(t.ampm ? std::u16string(t.ampm) : u"-", c.ampm ? std::u16string(c.ampm) : u"-");
        EXPECT_EQ(std::u16string(t.date), u"05-03-2024");
    }
}

TEST(PanelIdleMode, AZeroParameterKeepsTheLastMode) {
    CPanelIdle idle;
    EXPECT_EQ(idle.GetMode(), CPanelIdle::kDigital);
    // Analog is chosen first because a zero on a fresh panel could not tell keeping the mode from
    // resetting it to digital.
    idle.OnEnterPanel(1, 0, nullptr);
    EXPECT_EQ(idle.GetMode(), CPanelIdle::kAnalog);
    idle.OnEnterPanel(0, 0, nullptr);
    EXPECT_EQ(idle.GetMode(), CPanelIdle::kAnalog);
}
