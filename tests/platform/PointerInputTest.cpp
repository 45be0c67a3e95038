// Pointer lines on the input socket reach the window under the point as button messages.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "fixtures/TestWindowClass.h"
#include "InputChannel.h"
#include "PointerRouter.h"
#include "TouchPointerGate.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

using velmora::InputChannel;
using velmora::PointerAction;
using velmora::PointerRouter;
using velmora::TouchPointerGate;

namespace {

struct Got {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Got> g_got;
std::vector<GESTUREINFO> g_gestures; // the records of the WM_GESTURE messages, read as they come
const UINT kDone = WM_USER + 1;

LRESULT CALLBACK Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GESTURE) {
        GESTUREINFO info = {};
        info.cbSize = sizeof info;
        if (GetGestureInfo(reinterpret_cast<HGESTUREINFO>(lParam), &info) && info.dwID == wParam)
            g_gestures.push_back(info);
        return 0;
    }
    if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP ||
        message == WM_CLOSE || message == kDone) {
        g_got.push_back({hwnd, message, wParam, lParam});
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class PointerInput : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velmora-ptr-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        g_got.clear();
        g_gestures.clear();
        ASSERT_TRUE(windowClass.Register(Record, u"PointerInputTest"));
        // The screen's left half is the top-level window; a child sits inside it at (100, 50).
        top = CreateWindowEx(0, u"PointerInputTest", u"top", WS_POPUP | WS_VISIBLE, 0, 0, 400, 480, nullptr,
                             nullptr, nullptr, nullptr);
        child = CreateWindowEx(0, u"PointerInputTest", u"child", WS_CHILD | WS_VISIBLE, 100, 50, 200, 100,
                               top, nullptr, nullptr, nullptr);
        ASSERT_TRUE(top && child);
    }
    void TearDown() override {
        if (fd >= 0)
            close(fd);
        channel.Stop();
        DestroyWindow(top);
        std::filesystem::remove_all(root);
    }

    std::string Send(const std::string& line) {
        std::string text = line + "\n";
        if (write(fd, text.data(), text.size()) != ssize_t(text.size()))
            return "write failed";
        std::string reply;
        char c;
        while (read(fd, &c, 1) == 1 && c != '\n')
            reply.push_back(c);
        return reply;
    }

    // Dispatches what was posted before now; posted messages keep their order, so a marker posted last
    // comes last. Returns what was recorded before the marker.
    std::vector<Got> Pump() {
        PostMessage(top, kDone, 0, 0);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            DispatchMessage(&msg);
            if (!g_got.empty() && g_got.back().message == kDone)
                break;
        }
        g_got.pop_back();
        return g_got;
    }

    void Connect() {
        std::string error;
        ASSERT_TRUE(channel.Start(root, &error)) << error;
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, channel.Path().c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }

    std::string root;
    velmora::test::TestWindowClass windowClass;
    HWND top = nullptr, child = nullptr;
    InputChannel channel{PointerRouter::Carry};
    int fd = -1;
};

} // namespace

TEST_F(PointerInput, SocketLinesArriveAsButtonMessagesInClientCoordinates) {
    Connect();
    EXPECT_EQ(Send("pointer down 10 20"), "ok");
    EXPECT_EQ(Send("pointer move 150 80"), "ok");
    EXPECT_EQ(Send("pointer up 299 149"), "ok");
    ASSERT_EQ(Pump().size(), 3u);
    EXPECT_EQ(g_got[0].hwnd, top);
    EXPECT_EQ(g_got[0].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(g_got[0].wParam, WPARAM(MK_LBUTTON));
    EXPECT_EQ(g_got[0].lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(g_got[1].hwnd, child);
    EXPECT_EQ(g_got[1].message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(g_got[1].wParam, WPARAM(MK_LBUTTON));
    EXPECT_EQ(g_got[1].lParam, MAKELPARAM(50, 30));
    EXPECT_EQ(g_got[2].hwnd, child);
    EXPECT_EQ(g_got[2].message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(g_got[2].wParam, WPARAM(0));
    EXPECT_EQ(g_got[2].lParam, MAKELPARAM(199, 99));
}

// The stroke's gestures go to the window that took its touch, in screen coordinates.
TEST_F(PointerInput, AStrokeAlsoArrivesAsItsGestures) {
    g_gestures.clear();
    PointerRouter::Route(PointerAction::Down, 290, 100);
    PointerRouter::Route(PointerAction::Move, 200, 100);
    PointerRouter::Route(PointerAction::Up, 20, 110);
    Pump();
    std::vector<DWORD> ids;
    for (const GESTUREINFO& g : g_gestures)
        ids.push_back(g.dwID);
    ASSERT_EQ(ids, (std::vector<DWORD>{GID_BEGIN, GID_PAN, GID_SCROLL, GID_END}));
    for (const GESTUREINFO& g : g_gestures)
        EXPECT_EQ(g.hwndTarget, child);
    const GESTUREINFO& flick = g_gestures[2];
    EXPECT_EQ(flick.ptsLocation.x, 290);
    EXPECT_EQ(flick.ptsLocation.y, 100);
    EXPECT_EQ(GID_SCROLL_DIRECTION(flick.ullArguments), DWORD(ARG_SCROLL_LEFT));
    EXPECT_EQ(g_gestures[0].dwInstanceID, g_gestures[3].dwInstanceID);
    EXPECT_LT(g_gestures[0].dwSequenceID, g_gestures[3].dwSequenceID);
    GESTUREINFO none = {};
    EXPECT_FALSE(GetGestureInfo(nullptr, &none));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// The shell's bars over the bottom fifth of the screen: y 380 to 480 of 480, the whole width.
constexpr DWORD kBarArea = 0u << 24 | (380 * 255 / 480) << 16 | 255u << 8 | 255u;

TEST_F(PointerInput, AreaOfTheBarsHoldsThePointsTheyCover) {
    struct Case {
        DWORD area;
        int x, y;
        bool inside;
    } cases[] = {
        {kBarArea, 0, 380, true},
        {kBarArea, 799, 479, true},
        {kBarArea, 400, 378, false},
        {kBarArea, 400, 0, false},
        {0, 0, 0, false},            // no bar shown
        {0xFFFFFFFF, 10, 10, false}, // empty: left on right
        // The top left quarter, in 255ths: x up to 401 and y up to 240 lie in it.
        {0x00008080, 401, 240, true},
        {0x00008080, 402, 10, false},
        {0x00008080, 10, 241, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TouchPointerGate::InArea(c.area, c.x, c.y, 800, 480), c.inside)
            << std::hex << c.area << std::dec << " at " << c.x << ", " << c.y;
}

// A touch that begins on the shown bars is theirs to its end: the window under them gets none of it,
// though the mouse's button still reaches it there. A touch begun elsewhere stays the window's.
TEST_F(PointerInput, TouchBegunOnTheBarsReachesNoWindowUnderThem) {
    g_got.clear();
    HANDLE area = CreateEvent(nullptr, FALSE, FALSE, u"TOUCH_EVENT_ENABLE_GFX_NAME");
    ASSERT_TRUE(area);
    ASSERT_TRUE(SetEventData(area, kBarArea));
    Connect();
    for (const char* line : {"touch down 100 430", "touch move 120 300", "touch up 120 300"})
        EXPECT_EQ(Send(line), "ok") << line;
    EXPECT_TRUE(Pump().empty()) << "the touch was the bars'";
    for (const char* line :
         {"touch down 10 300", "touch up 10 430", "pointer down 10 430", "pointer up 10 430"})
        EXPECT_EQ(Send(line), "ok") << line;
    std::vector<UINT> messages;
    for (const Got& got : Pump())
        messages.push_back(got.message);
    EXPECT_EQ(messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // The bars hidden: the area is empty and the next touch there is the window's.
    g_got.clear();
    ASSERT_TRUE(SetEventData(area, 0));
    EXPECT_EQ(Send("touch down 100 430"), "ok");
    EXPECT_EQ(Send("touch up 100 430"), "ok");
    EXPECT_EQ(Pump().size(), 2u);
    CloseHandle(area);
}

TEST_F(PointerInput, PointWithoutAWindowIsRefused) {
    Connect();
    EXPECT_EQ(Send("pointer down 600 10"), "error no window at that point");
    EXPECT_EQ(Send("pointer down 800 10"), "error point off the screen");
    EXPECT_TRUE(Pump().empty());
}

TEST_F(PointerInput, CloseButtonClosesTheTopLevelWindow) {
    PointerRouter::Close(child);
    ASSERT_EQ(Pump().size(), 1u);
    EXPECT_EQ(g_got[0].hwnd, top);
    EXPECT_EQ(g_got[0].message, UINT(WM_CLOSE));
}
