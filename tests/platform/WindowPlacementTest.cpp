/*
 * Checks where windows sit, how they are stacked, shown, enabled and found, and which one has the
 * foreground and the focus. The tests make windows of a class whose procedure writes to the
 * process-wide Log, call the window API, and compare the handles and rectangles it returns or the
 * messages logged. The fixture clears the log before a test, but making windows can fill it again,
 * so a test that looks at exact messages clears it right before the call it checks. Windows are
 * left to the fixture's TearDown. Several tables and sequences build on the state left by the step
 * before, so their order matters.
 */
#include <gtest/gtest.h>

#include "platform/WindowTestSupport.h"
#include "velmora/PlatformConfig.h"

using namespace wintest;

namespace {

class WindowPlacement : public WindowTest {
protected:
    // Edges as a vector can be compared with == and are printed by a failing check, which a plain
    // RECT does not offer.
    static std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
    static std::vector<LONG> WindowEdges(HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return Edges(r);
    }
    // Top-level windows, topmost first. The callback captures nothing, so the vector reaches it
    // through the LPARAM.
    static std::vector<HWND> Enumerated() {
        std::vector<HWND> out;
        EnumWindows(
            [](HWND h, LPARAM p) {
                reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&out));
        return out;
    }
};

} // namespace

TEST_F(WindowPlacement, ChildRectsAreInScreenCoordinates) {
    HWND top = MakeWindow(WS_VISIBLE, nullptr, {100, 50, 500, 450});
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 20, 110, 70});
    HWND grandchild = MakeWindow(WS_CHILD | WS_VISIBLE, child, {1, 2, 11, 12});
    // The parent's corner is added: 100 + 10 and 50 + 20 give 110, 70, and the size of 100 by 50
    // stays. The grandchild adds its 1, 2 to that.
    EXPECT_EQ(WindowEdges(child), (std::vector<LONG>{110, 70, 210, 120}));
    EXPECT_EQ(WindowEdges(grandchild), (std::vector<LONG>{111, 72, 121, 82}));
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(Edges(client), (std::vector<LONG>{0, 0, 100, 50}));
    POINT p{5, 5};
    ClientToScreen(grandchild, &p);
    // 111 + 5 and 72 + 5. Going back through the child takes off 110 and 70, which leaves 6, 7.
    EXPECT_EQ((std::vector<LONG>{p.x, p.y}), (std::vector<LONG>{116, 77}));
    ScreenToClient(child, &p);
    EXPECT_EQ((std::vector<LONG>{p.x, p.y}), (std::vector<LONG>{6, 7}));
    EXPECT_EQ(GetParent(grandchild), child);
    EXPECT_TRUE(IsChild(top, grandchild));
    EXPECT_FALSE(IsChild(grandchild, top));
}

TEST_F(WindowPlacement, DefaultPositionFillsTheScreen) {
    // The defaults are worked out at creation, so the screen size has to be set first.
    velmora::Config().screenWidth = 1024;
    velmora::Config().screenHeight = 600;
    HWND hwnd = CreateWindow(TestClass(), u"", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(WindowEdges(hwnd), (std::vector<LONG>{0, 0, 1024, 600}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
}

TEST_F(WindowPlacement, ChildNeedsAParent) {
    EXPECT_EQ(MakeWindow(WS_CHILD, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

TEST_F(WindowPlacement, VisibilityFollowsTheParent) {
    HWND top = MakeWindow(0);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top);
    // The child has WS_VISIBLE itself, yet counts as visible only while its parent is too.
    EXPECT_FALSE(IsWindowVisible(child));
    // ShowWindow returns whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(top));
    EXPECT_EQ(Log::Get().Count(top, WM_SHOWWINDOW), 2);
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(Log::Get().Count(top, WM_SHOWWINDOW), 2) << "no message when nothing changes";
}

// The cases share one window, each starting from the rectangle the last one left. The third
// repeats the second's size, so nothing changes and no message is due. In the fourth, 1 + 3 and 2
// + 4 give the right and bottom edges 4 and 6.
TEST_F(WindowPlacement, MovingAndSizingTellTheWindow) {
    HWND hwnd = MakeWindow(0, nullptr, {0, 0, 100, 100});
    struct Case {
        int x, y, cx, cy;
        UINT flags;
        std::vector<UINT> want;
        std::vector<LONG> rect;
    } cases[] = {
        {10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER, {WM_WINDOWPOSCHANGED, WM_MOVE}, {10, 20, 110, 120}},
        {0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER, {WM_WINDOWPOSCHANGED, WM_SIZE}, {10, 20, 60, 80}},
        {0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER, {}, {10, 20, 60, 80}},
        {1, 2, 3, 4, SWP_NOZORDER, {WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, {1, 2, 4, 6}},
    };
    for (auto& c : cases) {
        Log::Get().Clear();
        // SWP_NOACTIVATE keeps activation messages out of the exact lists compared below.
        EXPECT_TRUE(SetWindowPos(hwnd, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOACTIVATE));
        EXPECT_EQ(Log::Get().Messages(hwnd), c.want);
        EXPECT_EQ(WindowEdges(hwnd), c.rect);
    }
    Log::Get().Clear();
    MoveWindow(hwnd, 5, 5, 20, 20, TRUE);
    // A copy of the log, so the iterator found in it stays valid if more calls are recorded.
    auto calls = Log::Get().Calls();
    auto size = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.message == WM_SIZE; });
    ASSERT_NE(size, calls.end());
    // Width is in the low word and height in the high word.
    EXPECT_EQ(size->lParam, MAKELPARAM(20, 20));
}

TEST_F(WindowPlacement, TopmostFirstInEnumerationAndHitTesting) {
    HWND back = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 800, 480});
    HWND front = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 400, 240});
    HWND topmost = MakeWindow(WS_VISIBLE, nullptr, {300, 0, 500, 100}, u"bar", WS_EX_TOPMOST);
    // Hidden windows are enumerated but never hit: this one lies over front and back, yet the
    // points below go through it.
    HWND hidden = MakeWindow(0, nullptr, {0, 0, 800, 480});
    EXPECT_EQ(Enumerated(), (std::vector<HWND>{topmost, hidden, front, back})) << "new windows go on top";
    struct Case {
        POINT pt;
        // The first point is inside both topmost and front, so the stacking decides; the last is
        // outside all four windows.
        HWND want;
    } cases[] = {{{350, 50}, topmost}, {{100, 100}, front}, {{600, 300}, back}, {{900, 900}, nullptr}};
    for (auto& c : cases)
        EXPECT_EQ(WindowFromPoint(c.pt), c.want) << c.pt.x << "," << c.pt.y;
    SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Enumerated(), (std::vector<HWND>{topmost, back, hidden, front}))
        << "HWND_TOP stays under topmost";
    // Losing topmost puts the window at the head of the ordinary ones, above back, rather than at
    // its old place.
    SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(front, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(Enumerated(), (std::vector<HWND>{front, topmost, back, hidden}));
    EXPECT_EQ(WindowFromPoint(POINT{100, 100}), front);
    // Moving to the bottom also takes the topmost style away, as the last check shows.
    SetWindowPos(front, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(Enumerated().back(), front);
    EXPECT_EQ(GetWindowLong(front, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

// Child positions add up, so inner covers 110 to 120 on screen. A point over the hidden or the
// disabled child falls to top. Right and bottom edges are outside: 299 is the last pixel of child,
// which ends at 300.
TEST_F(WindowPlacement, ChildrenAreHitBeforeTheirParent) {
    HWND top = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 800, 480});
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {100, 100, 300, 300});
    HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, child, {10, 10, 20, 20});
    HWND hiddenChild = MakeWindow(WS_CHILD, top, {500, 0, 800, 480});
    HWND disabled = MakeWindow(WS_CHILD | WS_VISIBLE | WS_DISABLED, top, {0, 400, 100, 480});
    struct Case {
        POINT pt;
        HWND want;
    } cases[] = {{{115, 115}, inner}, {{150, 150}, child}, {{50, 50}, top},
                 {{600, 100}, top},   {{50, 450}, top},    {{299, 299}, child}};
    for (auto& c : cases)
        EXPECT_EQ(WindowFromPoint(c.pt), c.want) << c.pt.x << "," << c.pt.y;
    (void)hiddenChild;
    (void)disabled;
}

TEST_F(WindowPlacement, FindWindowByClassAndTitle) {
    ASSERT_NE(RegisterTestClass(u"EasyConnected"), 0);
    HWND plain = MakeWindow(0, nullptr, {0, 0, 1, 1}, u"EasyConnect");
    HWND client =
        CreateWindow(u"EasyConnected", u"EasyConnect", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Newer than plain and of the same class, so the search by class alone would return it if
    // children were looked at.
    HWND child = MakeWindow(WS_CHILD, plain, {0, 0, 1, 1}, u"Hidden child");
    // Null matches any class or title, and case is ignored.
    struct Case {
        const WCHAR* cls;
        const WCHAR* title;
        HWND want;
    } cases[] = {
        {u"easyconnected", u"EASYCONNECT", client},
        {TestClass(), nullptr, plain},
        {nullptr, u"easyconnect", client}, // the most recent is on top
        {u"EasyConnected", u"Other", nullptr},
        {nullptr, u"Hidden child", nullptr}, // children are not searched
    };
    for (auto& c : cases)
        EXPECT_EQ(FindWindow(c.cls, c.title), c.want);
    (void)child;
}

TEST_F(WindowPlacement, ForegroundAndFocusMoveWithMessages) {
    HWND a = MakeWindow(WS_VISIBLE);
    EXPECT_EQ(GetForegroundWindow(), a);
    HWND b = MakeWindow(WS_VISIBLE);
    EXPECT_EQ(GetForegroundWindow(), b);
    HWND bar = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 1, 1}, u"bar", WS_EX_NOACTIVATE);
    EXPECT_EQ(GetForegroundWindow(), b) << "a no-activate window does not take the foreground";
    // Drops the messages from creating and activating the windows, so that calls[0] is the first
    // one SetForegroundWindow causes.
    Log::Get().Clear();
    EXPECT_TRUE(SetForegroundWindow(a));
    EXPECT_EQ(GetForegroundWindow(), a);
    auto calls = Log::Get().Calls();
    ASSERT_GE(calls.size(), 2u);
    // The old foreground window is told it is inactive before the new one is told it is active.
    EXPECT_EQ(calls[0].hwnd, b);
    EXPECT_EQ(calls[0].message, static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(LOWORD(calls[0].wParam), WA_INACTIVE);
    EXPECT_EQ(calls[1].hwnd, a);
    EXPECT_EQ(LOWORD(calls[1].wParam), WA_ACTIVE);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, b);
    // SetFocus returns the previous focus, which had gone to a along with the foreground.
    EXPECT_EQ(SetFocus(child), a);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetForegroundWindow(), b) << "focusing a child activates its top-level window";
    DestroyWindow(child);
    // The focus does not pass on to the parent when the focused child is destroyed.
    EXPECT_EQ(GetFocus(), nullptr);
    (void)bar;
}

// A fault once: activating sent WM_ACTIVATE to the old foreground window and waited, while that
// window's thread was waiting for the new window's thread.
TEST_F(WindowPlacement, ShowingAWindowOnAnotherThreadDoesNotWaitForTheForegroundThread) {
    // This thread owns the foreground window and handles no messages while UiThread's constructor
    // waits, so a send to it from there would hang both threads.
    HWND mine = MakeWindow(WS_VISIBLE);
    ASSERT_EQ(GetForegroundWindow(), mine);
    UiThread ui; // blocks this thread until its visible window exists
    EXPECT_EQ(GetForegroundWindow(), ui.Hwnd());
}

TEST_F(WindowPlacement, EnableWindow) {
    HWND hwnd = MakeWindow(0);
    // Returns whether the window was disabled before: false on the first call, true on the second.
    // Each call changes the state, hence two WM_ENABLE.
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    EXPECT_EQ(Log::Get().Count(hwnd, WM_ENABLE), 2);
}
