/*
 * Checks how the invalid area of a window turns into WM_PAINT messages and how it is used up
 * again. The tests invalidate, validate, show or hide windows and then look at the message queue,
 * the update rectangle or the calls that the shared Log recorded. Messages are mostly pumped by
 * hand on the test's own thread; one test waits on the log while a UiThread runs the window
 * instead. A new visible window starts out invalid, so several tests drain or validate that first
 * area before they measure anything.
 */
#include <gtest/gtest.h>

#include "platform/WindowTestSupport.h"

using namespace wintest;

namespace {

class Paint : public WindowTest {
protected:
    // RECT has no comparison of its own; as a vector, two rectangles compare in one step and a
    // failed check prints all four edges.
    static std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
};

} // namespace

TEST_F(Paint, ManyInvalidationsFromAnotherThreadGiveOnePaintWithTheirUnion) {
    std::vector<RECT> painted;
    Log::Get().SetHook([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        // BeginPaint is what empties the update area. Without it the window would stay invalid and
        // the PeekMessage at the end would find another WM_PAINT.
        BeginPaint(hwnd, &ps);
        painted.push_back(ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    });
    HWND hwnd = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 800, 480});
    MSG msg;
    // Uses up the paint that a new visible window asks for; otherwise its whole client area would
    // be part of the union measured below.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    painted.clear();
    std::thread render([&] {
        for (int i = 0; i < 100; ++i) {
            // The rectangles slide right and grow downwards: the first is {10, 20, 30, 40}, the
            // last, with i = 99, {109, 20, 129, 139}. Their union is therefore {10, 20, 129, 139}.
            RECT r{10 + i, 20, 30 + i, 40 + i};
            // A failed ASSERT leaves only this lambda, so the thread still ends and the join below
            // returns.
            ASSERT_TRUE(InvalidateRect(hwnd, &r, FALSE));
        }
    });
    // All hundred calls must be done before the first message is fetched, or an early paint would
    // take part of the area and a second one would follow.
    render.join();
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DispatchMessage(&msg);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(Edges(painted[0]), (std::vector<LONG>{10, 20, 129, 139}));
}

TEST_F(Paint, InvalidationWakesTheOwnersGetMessage) {
    UiThread ui;
    ASSERT_TRUE(
        Log::Get().WaitFor([&](auto& calls) { return Log::CountIn(calls, ui.Hwnd(), WM_PAINT) == 1; }));
    // An invalidation before that paint's BeginPaint would join it.
    while (GetUpdateRect(ui.Hwnd(), nullptr, FALSE))
        std::this_thread::yield();
    RECT r{0, 0, 5, 5};
    // This call comes from the test thread while the window runs on the UiThread's. Unless it
    // wakes that thread's wait for messages, the count stays at 1 and the wait below fails.
    InvalidateRect(ui.Hwnd(), &r, FALSE);
    ASSERT_TRUE(
        Log::Get().WaitFor([&](auto& calls) { return Log::CountIn(calls, ui.Hwnd(), WM_PAINT) == 2; }));
}

TEST_F(Paint, PaintIsForVisibleWindowsAndStaysUntilValidated) {
    HWND hidden = MakeWindow(0);
    InvalidateRect(hidden, nullptr, FALSE);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        << "a hidden window is not painted";
    ShowWindow(hidden, SW_SHOW);
    // The message is fetched but not dispatched, so nothing validates the window. PM_REMOVE does
    // not use up a WM_PAINT: it is made anew from the invalid area, and the second round finds it
    // again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
        EXPECT_EQ(msg.hwnd, hidden) << "WM_PAINT stays while the window is invalid";
    }
    ValidateRect(hidden, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(Paint, ShowingAParentRepaintsItsVisibleChildren) {
    HWND top = MakeWindow(WS_VISIBLE);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {0, 0, 10, 10});
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    ShowWindow(top, SW_HIDE);
    ShowWindow(top, SW_SHOW);
    std::vector<HWND> painted;
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        painted.push_back(msg.hwnd);
        // The dispatch lets the window procedure validate the window; without it PeekMessage would
        // return the same window for ever. The parent is expected before its child.
        DispatchMessage(&msg);
    }
    EXPECT_EQ(painted, (std::vector<HWND>{top, child}));
}

TEST_F(Paint, BeginPaintHandsOutTheRectAndTheWindowDc) {
    HWND hwnd = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 200, 100});
    ValidateRect(hwnd, nullptr);
    // The union of the two is {10, 10, 300, 300}. The window is 200 by 100, so the update
    // rectangle ends at 200 and 100.
    RECT a{10, 10, 20, 20}, b{150, 50, 300, 300};
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(Edges(update), (std::vector<LONG>{10, 10, 200, 100})) << "clipped to the client area";
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    EXPECT_EQ(dc, GetDC(hwnd));
    EXPECT_EQ(WindowFromDC(dc), hwnd);
    EXPECT_EQ(Edges(ps.rcPaint), Edges(update));
    EXPECT_TRUE(EndPaint(hwnd, &ps));
    // The paint has used up the area, so there is nothing left to report.
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    EXPECT_EQ(WindowFromDC(GetDC(nullptr)), nullptr);
    EXPECT_NE(GetDC(nullptr), nullptr);
}

TEST_F(Paint, EraseIsAskedOfTheWindowWhenRequested) {
    ASSERT_NE(RegisterTestClass(u"Brushed", 0, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    HWND brushed =
        CreateWindow(u"Brushed", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND bare = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 10, 10});
    // erased tells whether WM_ERASEBKGND is expected at all, fErase whether the erasing is left to
    // the painter. The brushed class has its background filled on request, so fErase is FALSE; the
    // bare window is asked too, but nothing erases it and fErase stays TRUE.
    struct Case {
        HWND hwnd;
        BOOL erase;
        bool erased;
        BOOL fErase;
    } cases[] = {{brushed, TRUE, true, FALSE}, {bare, TRUE, true, TRUE}, {bare, FALSE, false, FALSE}};
    for (auto& c : cases) {
        ValidateRect(c.hwnd, nullptr);
        // Drops the calls logged by creation and by earlier rounds, so that the count below is
        // this round's alone.
        Log::Get().Clear();
        InvalidateRect(c.hwnd, nullptr, c.erase);
        PAINTSTRUCT ps;
        BeginPaint(c.hwnd, &ps);
        EXPECT_EQ(Log::Get().Count(c.hwnd, WM_ERASEBKGND), c.erased ? 1 : 0);
        EXPECT_EQ(ps.fErase, c.fErase);
    }
}

TEST_F(Paint, UpdateWindowPaintsNowOnlyWhenNeeded) {
    HWND hwnd = MakeWindow(WS_VISIBLE);
    // UpdateWindow calls the window procedure directly; no message loop runs in this test, yet the
    // paint is in the log as soon as it returns.
    EXPECT_TRUE(UpdateWindow(hwnd));
    EXPECT_EQ(Log::Get().Count(hwnd, WM_PAINT), 1);
    EXPECT_TRUE(UpdateWindow(hwnd));
    EXPECT_EQ(Log::Get().Count(hwnd, WM_PAINT), 1) << "DefWindowProc validated it";
    ShowWindow(hwnd, SW_HIDE);
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(Log::Get().Count(hwnd, WM_PAINT), 1);
}

TEST_F(Paint, ValidatingSomeOfTheUpdate) {
    HWND hwnd = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 100, 100});
    // The update area is kept as one rectangle, so only a strip across its full width or height
    // can be cut off. Validating {0, 0, 100, 40} leaves {0, 40, 100, 100}, while the hole {40, 40,
    // 60, 60} leaves the whole {0, 0, 100, 100}.
    struct Case {
        RECT validate;
        bool stillInvalid;
        std::vector<LONG> left;
    } cases[] = {
        {{0, 0, 100, 40}, true, {0, 40, 100, 100}},
        {{0, 60, 100, 100}, true, {0, 0, 100, 60}},
        {{40, 40, 60, 60}, true, {0, 0, 100, 100}},
        {{-5, -5, 200, 200}, false, {0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        InvalidateRect(hwnd, nullptr, FALSE);
        ValidateRect(hwnd, &c.validate);
        RECT update;
        // With nothing invalid the call returns FALSE and still writes the rectangle, as all
        // zeros; the last case depends on that.
        EXPECT_EQ(GetUpdateRect(hwnd, &update, FALSE) != FALSE, c.stillInvalid);
        EXPECT_EQ(Edges(update), c.left);
        ValidateRect(hwnd, nullptr);
    }
}

TEST_F(Paint, InvalidatingADestroyedWindowFails) {
    HWND hwnd = MakeWindow(WS_VISIBLE);
    DestroyWindow(hwnd);
    EXPECT_FALSE(InvalidateRect(hwnd, nullptr, FALSE));
    // The error is read before GetDC below, which may set one of its own.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetDC(hwnd), nullptr);
}
