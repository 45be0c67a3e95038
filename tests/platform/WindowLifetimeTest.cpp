/*
 * Follows windows from class registration through creation to destruction, with the data they
 * carry in between. Most tests make a window, do one thing to it and then check the return values,
 * the last error and the messages that the recording window procedure left in the shared Log. A
 * hook on the Log lets a test look into a message while it is handled, or answer it in place of
 * the procedure. Tests that go on using a Log which already holds creation messages clear it
 * first, so that only the later messages are compared.
 */
#include <gtest/gtest.h>

#include "platform/WindowTestSupport.h"

using namespace wintest;

namespace {

// Adds nothing to WindowTest; it gives these tests their own name in the test list.
class WindowLifetime : public WindowTest {
protected:
};

} // namespace

TEST_F(WindowLifetime, ClassesAreFoundByNameWhateverTheCase) {
    EXPECT_EQ(RegisterTestClass(u"velmoratestwindow"), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    HWND hwnd = CreateWindow(u"VELMORATESTWINDOW", u"x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    EXPECT_EQ(CreateWindow(u"NoSuchClass", u"x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    // The class cannot go while hwnd exists. Once the window is destroyed the same call succeeds,
    // again with other letter case, and from then on MakeWindow finds no class.
    EXPECT_FALSE(UnregisterClass(TestClass(), nullptr)) << "a class with windows stays";
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClass(u"velmoraTESTwindow", nullptr));
    EXPECT_EQ(MakeWindow(), nullptr);
}

TEST_F(WindowLifetime, CreateSendsCreateWithItsParametersThenSizeAndMove) {
    CREATESTRUCT seen{};
    std::u16string name, cls;
    Log::Get().SetHook([&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            // The structure and both strings are copied, because what lParam points to is only
            // good while the message is handled.
            seen = *reinterpret_cast<CREATESTRUCT*>(lParam);
            name = seen.lpszName;
            cls = seen.lpszClass;
            EXPECT_TRUE(IsWindow(hwnd));
            EXPECT_FALSE(IsWindowVisible(hwnd)) << "shown only after WM_CREATE";
        }
        return std::nullopt;
    });
    int param = 7;
    // For a window that is not a child the menu argument would normally be a menu; here 5 is read
    // back as the window's id below.
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, TestClass(), u"Main UI Window", WS_VISIBLE | WS_POPUP, 10, 20,
                               300, 200, nullptr, reinterpret_cast<HMENU>(5), nullptr, &param);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ((std::vector<LONG>{seen.x, seen.y, seen.cx, seen.cy}), (std::vector<LONG>{10, 20, 300, 200}));
    EXPECT_EQ(name, u"Main UI Window");
    EXPECT_EQ(cls, TestClass());
    EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_TOPMOST));
    auto msgs = Log::Get().Messages(hwnd);
    ASSERT_GE(msgs.size(), 4u);
    // Only the first four messages are compared, so others may follow. WM_SHOWWINDOW comes after
    // the other three because WS_VISIBLE takes effect once the window has been created.
    EXPECT_EQ((std::vector<UINT>(msgs.begin(), msgs.begin() + 4)),
              (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetWindowLong(hwnd, GWL_ID), 5);
}

TEST_F(WindowLifetime, CreateAnsweredMinusOneFailsAndDestroys) {
    // An answer from the hook becomes the result of the message, and -1 to WM_CREATE refuses the
    // window. An empty optional leaves the message to its usual handling.
    Log::Get().SetHook([](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CREATE)
            return -1;
        return std::nullopt;
    });
    EXPECT_EQ(MakeWindow(), nullptr);
    auto calls = Log::Get().Calls();
    // Exactly two: a refused window gets no size, move or show message, only its WM_DESTROY.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(calls[1].message, static_cast<UINT>(WM_DESTROY));
    // MakeWindow returned null, so the log is the one place where the dead handle can still be
    // found.
    EXPECT_FALSE(IsWindow(calls[0].hwnd));
    EXPECT_EQ(FindWindow(TestClass(), nullptr), nullptr);
}

TEST_F(WindowLifetime, DestroyTellsParentThenChildrenAndDropsTheirMessages) {
    HWND parent = MakeWindow();
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, parent);
    HWND grandchild = MakeWindow(WS_CHILD | WS_VISIBLE, child);
    // Notes with each WM_DESTROY whether the grandchild still exists. It is TRUE in all three
    // entries, so the windows go only after the whole tree has been told, from the top down.
    std::vector<std::pair<HWND, BOOL>> destroyOrder;
    Log::Get().SetHook([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_DESTROY)
            destroyOrder.push_back({hwnd, IsWindow(grandchild)});
        return std::nullopt;
    });
    // A message and a timer are left pending on purpose, so that the empty queue at the end means
    // something.
    ASSERT_TRUE(PostMessage(child, WM_USER, 0, 0));
    SetTimer(grandchild, 1, 10, nullptr);
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(destroyOrder,
              (std::vector<std::pair<HWND, BOOL>>{{parent, TRUE}, {child, TRUE}, {grandchild, TRUE}}));
    for (HWND h : {parent, child, grandchild})
        EXPECT_FALSE(IsWindow(h));
    // Drops the messages of creation and destruction, so the last check sees only what reached a
    // window after its end.
    Log::Get().Clear();
    EXPECT_FALSE(PostMessage(child, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(SendMessage(grandchild, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(parent));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        << "queued messages of the dead windows are gone";
    EXPECT_TRUE(Log::Get().Calls().empty());
}

TEST_F(WindowLifetime, DefWindowProcClosesAndAnswersZero) {
    HWND hwnd = MakeWindow();
    EXPECT_EQ(DefWindowProc(hwnd, WM_USER + 1, 1, 2), 0);
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowLifetime, OnlyTheOwnerThreadDestroys) {
    HWND hwnd = MakeWindow();
    // Starts as TRUE, the wrong answer, so the check holds only if the other thread's call really
    // returned FALSE.
    BOOL fromOther = TRUE;
    std::thread([&] { fromOther = DestroyWindow(hwnd); }).join();
    EXPECT_FALSE(fromOther);
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(WindowLifetime, WindowsOfAnEndedThreadGoWithIt) {
    HWND hwnd = nullptr;
    // The thread has ended when join returns, so its windows must be gone by then without anyone
    // destroying them.
    std::thread([&] { hwnd = MakeWindow(); }).join();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowLifetime, WindowLongSlotsAndExtraBytes) {
    // Room for two pointer-sized slots, addressed by byte offset: 0 and sizeof(LONG_PTR).
    ASSERT_NE(RegisterTestClass(u"WithExtra", 2 * sizeof(LONG_PTR)), 0);
    HWND hwnd = CreateWindow(u"WithExtra", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Setting a slot returns its former value, which is 0 in a new window.
    EXPECT_EQ(SetWindowLongPtr(hwnd, GWL_USERDATA, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_USERDATA), 0x1234);
    EXPECT_EQ(SetWindowLongPtr(hwnd, 0, -5), 0);
    EXPECT_EQ(GetWindowLongPtr(hwnd, 0), -5);
    EXPECT_EQ(SetWindowLong(hwnd, sizeof(LONG_PTR), 99), 0);
    EXPECT_EQ(GetWindowLong(hwnd, sizeof(LONG_PTR)), 99);
    // One byte too far: with 8-byte slots this would read bytes 9 to 16 of an area that ends at
    // 15.
    EXPECT_EQ(GetWindowLongPtr(hwnd, sizeof(LONG_PTR) + 1), 0) << "slot past the extra bytes";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(GetWindowLongPtr(nullptr, GWL_USERDATA), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

namespace {
// Answers WM_USER itself, so that message does not reach the log. The rest goes on to
// RecordingProc, as a subclass hands on what it does not handle.
LRESULT CALLBACK Subclassed(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_USER)
        return 77;
    return CallWindowProc(RecordingProc, hwnd, msg, w, l);
}
} // namespace

TEST_F(WindowLifetime, ReplacingTheProcedureSubclasses) {
    HWND hwnd = MakeWindow();
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclassed)));
    EXPECT_EQ(old, RecordingProc);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 77);
    // Clears what the creation logged, so the list below holds just the message that was passed
    // on.
    Log::Get().Clear();
    SendMessage(hwnd, WM_USER + 1, 0, 0);
    EXPECT_EQ(Log::Get().Messages(hwnd), std::vector<UINT>{WM_USER + 1});
}

TEST_F(WindowLifetime, TextIsCutToTheBuffer) {
    HWND hwnd = MakeWindow(0, nullptr, {0, 0, 1, 1}, u"Velmora");
    WCHAR buf[5];
    // Five units hold four characters and the terminator, and the result counts the characters
    // only.
    EXPECT_EQ(GetWindowText(hwnd, buf, 5), 4);
    EXPECT_EQ(std::u16string(buf), u"Velm");
    EXPECT_TRUE(SetWindowText(hwnd, u"UI"));
    EXPECT_EQ(GetWindowTextLength(hwnd), 2);
    EXPECT_EQ(GetWindowText(hwnd, buf, 5), 2);
    EXPECT_EQ(std::u16string(buf), u"UI");
    // A null class matches any class, and titles are compared without regard to case.
    EXPECT_EQ(FindWindow(nullptr, u"ui"), hwnd);
    DestroyWindow(hwnd);
    // A mark that must be overwritten: for a dead window the call returns 0 and still leaves an
    // empty string.
    buf[0] = u'x';
    EXPECT_EQ(GetWindowText(hwnd, buf, 5), 0);
    EXPECT_EQ(buf[0], 0);
}

TEST_F(WindowLifetime, ThreadAndProcessOfAWindow) {
    HWND hwnd = MakeWindow();
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
    DestroyWindow(hwnd);
    // A window that is gone has no thread, so the result is 0.
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, &pid), 0u);
}
