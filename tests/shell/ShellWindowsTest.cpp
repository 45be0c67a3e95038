// InitInstance: the touch record, the two hidden windows and their classes.
#include <string>

#include "fixtures/ShellTestRoot.h"
#include "shell/PageRequests.h"
#include "shell/StringTable.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "ShellInstance.h"

namespace {

// Tests start-up both as a whole through InitInstance and in its parts. The string table is
// registered before each test because the window class name comes from it, and the windows and
// classes are removed afterwards so that the next test can create them. The successful runs are
// judged by the global window handles and the shared touch record, the failing ones by the result
// 0, the logged error and the handles left null.
class ShellWindows : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        RegisterStringTable();
    }
    void TearDown() override {
        EndShellInstance();
        ShellTestRoot::TearDown();
    }
    static std::u16string Text(HWND hWnd) {
        WCHAR text[100] = {};
        // The buffer starts zeroed, so a failed read gives an empty text.
        GetWindowText(hWnd, text, 100);
        return text;
    }
};

} // namespace

TEST_F(ShellWindows, UIWindowLiesAtTheOriginOnePixelNarrowerThanTheScreen) {
    ASSERT_EQ(InitInstance(GetModuleHandle(nullptr)), 1) << Log();
    RECT rc = {};
    ASSERT_TRUE(GetWindowRect(g_hUIWnd, &rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    // The right edge is exclusive and the window starts at 0, so it equals the width: 799 on a
    // screen 800 wide.
    EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXSCREEN) - 1);
    EXPECT_EQ(rc.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(GetParent(g_hUIWnd), g_hMainWnd);
    EXPECT_EQ(g_hInstance, GetModuleHandle(nullptr));
    EXPECT_FALSE(IsWindowVisible(g_hMainWnd)) << "hidden until the controller shows it";
    EXPECT_FALSE(IsWindowVisible(g_hUIWnd));
    EXPECT_EQ(Text(g_hMainWnd), u"VelmoraUI");
    EXPECT_EQ(Text(g_hUIWnd), u"Main UI Window");
    EXPECT_EQ(FindWindow(u"VELMORAUI", nullptr), g_hMainWnd) << "class name from string 2";
}

TEST_F(ShellWindows, TouchRecordIsTheDriversSharedMemory) {
    // The touch driver made the record first and wrote into it.
    HANDLE driver = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kTouchShareMemSize,
                                      u"TOUCH_SHARE_MEM_NAME");
    ASSERT_NE(driver, nullptr);
    auto* written = static_cast<BYTE*>(MapViewOfFile(driver, FILE_MAP_ALL_ACCESS, 0, 0, kTouchShareMemSize));
    ASSERT_NE(written, nullptr);
    written[1] = '/';
    ASSERT_EQ(InitInstance(GetModuleHandle(nullptr)), 1) << Log();
    ASSERT_NE(g_pTouchShareMem, nullptr);
    // The mark was written before InitInstance ran, so finding it shows that the existing record
    // was opened and not cleared.
    EXPECT_EQ(static_cast<const BYTE*>(g_pTouchShareMem)[1], '/');
    UnmapViewOfFile(written);
    CloseHandle(driver);
}

TEST_F(ShellWindows, UnusableTouchRecordEndsStartUpBeforeAnyWindow) {
    // Another kind of object holds the name, so the mapping cannot be opened.
    HANDLE squatter = CreateEvent(nullptr, FALSE, FALSE, u"TOUCH_SHARE_MEM_NAME");
    ASSERT_NE(squatter, nullptr);
    EXPECT_EQ(InitInstance(GetModuleHandle(nullptr)), 0);
    // Error 6 is ERROR_INVALID_HANDLE, which CreateFileMapping reports when an object of another
    // type has the name.
    EXPECT_TRUE(Logged("CreateFileMapping[TOUCH_SHARE_MEM_NAME] failed Err:6.\r\n")) << Log();
    EXPECT_EQ(g_hMainWnd, nullptr);
    EXPECT_EQ(g_hUIWnd, nullptr);
    EXPECT_EQ(FindWindow(u"VELMORAUI", nullptr), nullptr);
    // Frees the name for tests that follow in the same process.
    CloseHandle(squatter);
}

TEST_F(ShellWindows, UIWindowThatCannotBeCreatedFailsStartUp) {
    HINSTANCE instance = GetModuleHandle(nullptr);
    // Registered by hand because InitInstance is not called here; without the class the main
    // window would fail first.
    ASSERT_NE(RegisterMainWindowClass(instance, u"VELMORAUI"), 0);
    EXPECT_EQ(CreateShellWindows(instance, u"VELMORAUI", u"VelmoraUI", u"NO_SUCH_CLASS"), 0);
    // The main window stays after the failure, and TearDown destroys it.
    EXPECT_NE(g_hMainWnd, nullptr);
    EXPECT_EQ(g_hUIWnd, nullptr);
    // Error 1407 is ERROR_CANNOT_FIND_WND_CLASS.
    EXPECT_TRUE(Logged("CreateWindow[NO_SUCH_CLASS] failed Err:1407.\r\n")) << Log();
}

TEST_F(ShellWindows, StringTableNamesTheProgram) {
    WCHAR text[100] = {};
    // The result counts the characters without the terminating null.
    EXPECT_EQ(LoadString(nullptr, IDS_APP_TITLE, text, 100), 9);
    EXPECT_EQ(std::u16string(text), u"VelmoraUI");
    EXPECT_EQ(LoadString(nullptr, IDS_APP_CLASS, text, 100), 9);
    EXPECT_EQ(std::u16string(text), u"VELMORAUI");
    EXPECT_NE(LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_APP_ICON)), nullptr);
}

// The page request is the receiver's to free; the leak checker fails this test if nobody does.
TEST_F(ShellWindows, TheUIWindowFreesPageRequests) {
    ASSERT_EQ(InitInstance(GetModuleHandle(nullptr)), 1) << Log();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(SwitchPage(UI_CLASS_HOME, -1, 0), 1);
    MSG msg;
    int handled = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The comparison adds 1 for a page request and 0 for other messages, which are dispatched
        // as well.
        handled += msg.message == WM_MSG_SWITCH_PAGE;
        DispatchMessage(&msg);
    }
    EXPECT_EQ(handled, 3);
    // The handle stays set, but EndShellInstance asks IsWindow first and so does not destroy the
    // window twice.
    DestroyWindow(g_hMainWnd);
}
