// The program's entry: start-up, the message loop and the orderly end.
#include "WinMain.h"

#include <new>

#include "base/ScreenMetrics.h"
#include "EventWatch.h"
#include "GUI_Quillon.h"
#include "MainWndProc.h"
#include "StringTable.h"
#include "UIWndProc.h"

// Null until WinMain has created the windows, and null again after TearDownShell; UIWndProc relies
// on this to tell whether a controller exists.
CGUI_Quillon* g_pGUI = nullptr;
HWND g_hMainWnd = nullptr;
HWND g_hUIWnd = nullptr;
HINSTANCE g_hInstance = nullptr;
LPVOID g_pTouchShareMem = nullptr;
HINSTANCE g_hPrevInstance = nullptr;
LPWSTR g_lpCmdLine = nullptr;
int g_nCmdShow = 0;

namespace {

const WCHAR kUIWindowClass[] = u"MAIN_UI_WINDOW";
constexpr int kLoadStringChars = 100;

// Kept beside the view because unmapping a view does not close its mapping; UnmapTouchShareMem
// releases both.
HANDLE s_hTouchShareMapping = nullptr;

// The program's resources are in place before WinMain runs, as a module's resource section is.
struct StringTableRegistration {
    // InitInstance loads the window title and class name from this table, so registering any later
    // would leave both of its buffers empty.
    StringTableRegistration() { RegisterStringTable(); }
} s_stringTableRegistration;

BOOL MapTouchShareMem() {
    // Clears the thread's error code so that the one logged on failure belongs to the call that
    // follows.
    SetLastError(0);
    // INVALID_HANDLE_VALUE asks for memory backed by the system instead of a file. The name makes
    // it shared: if a mapping of that name already exists, the call returns a handle to it.
    s_hTouchShareMapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0,
                                             kTouchShareMemSize, u"TOUCH_SHARE_MEM_NAME");
    if (!s_hTouchShareMapping) {
        NKDbgPrintfW(u"CreateFileMapping[TOUCH_SHARE_MEM_NAME] failed Err:%d.\r\n", GetLastError());
        return 0;
    }
    SetLastError(0);
    g_pTouchShareMem = MapViewOfFile(s_hTouchShareMapping, FILE_MAP_ALL_ACCESS, 0, 0, kTouchShareMemSize);
    if (!g_pTouchShareMem) {
        NKDbgPrintfW(u"MapViewOfFile failed Err:%d.\r\n", GetLastError());
        return 0;
    }
    return 1;
}

// Copes with a mapping that was only half made, since either part may be null. Clearing both makes
// a second call harmless and stops the touch handler from reading the old address.
void UnmapTouchShareMem() {
    if (g_pTouchShareMem)
        UnmapViewOfFile(g_pTouchShareMem);
    g_pTouchShareMem = nullptr;
    if (s_hTouchShareMapping)
        CloseHandle(s_hTouchShareMapping);
    s_hTouchShareMapping = nullptr;
}

HWND CreateMainWindow(HINSTANCE hInstance, LPCWSTR lpszClass, LPCWSTR lpszTitle) {
    HWND hWnd =
        CreateWindowEx(WS_EX_NOANIMATION, lpszClass, lpszTitle, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, hInstance, nullptr);
    if (!hWnd)
        return nullptr;
    // The window is created visible and hidden at once; this function leaves it hidden, so showing
    // it is up to later code.
    ShowWindow(hWnd, SW_HIDE);
    UpdateWindow(hWnd);
    return hWnd;
}

// Centred for the UI size, which is the screen's: it lies at 0, 0, one pixel narrower than the screen.
HWND CreateUIWindow(HINSTANCE hInstance, LPCWSTR lpszClass) {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int uiWidth = ScreenWidth, uiHeight = ScreenHeight;
    HWND hWnd = CreateWindowEx(WS_EX_NOANIMATION, lpszClass, u"Main UI Window", WS_CHILD | WS_VISIBLE,
                               (screenWidth - uiWidth) / 2, (screenHeight - uiHeight) / 2, uiWidth - 1,
                               uiHeight, g_hMainWnd, nullptr, hInstance, nullptr);
    if (!hWnd)
        return nullptr;
    ShowWindow(hWnd, SW_HIDE);
    UpdateWindow(hWnd);
    return hWnd;
}

int RunMessageLoop() {
    MSG msg = {};
    // GetMessage returns 0 for WM_QUIT, whose wParam becomes the exit code: PostQuitMessage(0) in
    // UIWndProc makes it 0.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace

ATOM RegisterMainWindowClass(HINSTANCE hInstance, LPCWSTR lpszClassName) {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, MAKEINTRESOURCE(IDI_APP_ICON));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = lpszClassName;
    return RegisterClass(&wc);
}

ATOM RegisterUIWindowClass(HINSTANCE hInstance, LPCWSTR lpszClassName) {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = UIWndProc;
    wc.hInstance = hInstance;
    // With the null brush the system erases nothing before a paint, so the background does not
    // flash between rendered frames. The main window uses a black brush instead.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = lpszClassName;
    return RegisterClass(&wc);
}

// The shared memory comes first, so a failure there ends start-up before any class or window
// exists. Both classes must be registered before CreateShellWindows names them.
BOOL InitInstance(HINSTANCE hInstance) {
    if (!MapTouchShareMem())
        return 0;
    // GetResString loads its texts through this handle, so it is set before any window can ask for
    // one.
    g_hInstance = hInstance;
    WCHAR szTitle[kLoadStringChars] = {}, szClass[kLoadStringChars] = {};
    LoadString(hInstance, IDS_APP_TITLE, szTitle, kLoadStringChars);
    LoadString(hInstance, IDS_APP_CLASS, szClass, kLoadStringChars);
    if (!RegisterMainWindowClass(hInstance, szClass) || !RegisterUIWindowClass(hInstance, kUIWindowClass))
        return 0;
    return CreateShellWindows(hInstance, szClass, szTitle, kUIWindowClass);
}

// The order is fixed: the UI window is a child and takes g_hMainWnd as its parent. CreateWindowEx
// delivers WM_CREATE before it returns, so g_hUIWnd is still null during that message and shell
// commands sent then answer 0.
BOOL CreateShellWindows(HINSTANCE hInstance, LPCWSTR lpszClass, LPCWSTR lpszTitle, LPCWSTR lpszUIClass) {
    g_hMainWnd = CreateMainWindow(hInstance, lpszClass, lpszTitle);
    if (!g_hMainWnd)
        return 0;
    g_hUIWnd = CreateUIWindow(hInstance, lpszUIClass);
    // Everything is drawn into the UI window: without it the shell cannot run.
    if (!g_hUIWnd) {
        NKDbgPrintfW(u"CreateWindow[%s] failed Err:%d.\r\n", lpszUIClass, GetLastError());
        return 0;
    }
    return 1;
}

// The event watch stops first, because it sends messages that end up in the controller. The
// controller goes next, then the shared memory that touch handling reads, and the watched events
// are closed last, when the watch no longer runs.
void TearDownShell() {
    StopEventWatch();
    delete g_pGUI;
    g_pGUI = nullptr;
    UnmapTouchShareMem();
    CloseWatchedEvents();
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    // This thread later runs the message loop, so the priority applies to all handling of window
    // messages.
    CeSetThreadPriority(GetCurrentThread(), kShellThreadPriority);
    NKDbgPrintfW(u"#########begin  to launch Quillon UI : at %d ms, iPriority=%d, threadID=0x%x\r\n",
                 GetTickCount(), kShellThreadPriority, GetCurrentThreadId());
    // An auto-reset event, created unsignalled. If the name already exists, CreateEvent opens that
    // event, so setting it releases a thread waiting on it elsewhere.
    HANDLE hEndComProc = CreateEvent(nullptr, FALSE, FALSE, u"END_COM_PROC_THREAD");
    if (hEndComProc) {
        NKDbgPrintfW(u"############### SetEvent [END_COM_PROC_THREAD]#################3\r\n");
        SetEvent(hEndComProc);
    }
    if (!InitInstance(hInstance))
        return 0;
    // The nothrow form turns a failed allocation into null, which the next test catches. The
    // windows must exist by now, because Initialize is given g_hUIWnd.
    g_pGUI = new (std::nothrow) CGUI_Quillon();
    if (!g_pGUI)
        return 0;
    g_hPrevInstance = hPrevInstance;
    g_lpCmdLine = lpCmdLine;
    g_nCmdShow = nCmdShow;
    if (!g_pGUI->Initialize(g_hUIWnd, hInstance, hPrevInstance, lpCmdLine, nCmdShow, kShellThreadPriority))
        return 0;
    g_pGUI->PostInitialize();
    CreateDriverEvents();
    // Started only once the controller is initialised, since the messages it sends are handled
    // through g_pGUI. One sent before the loop runs waits until this thread next fetches messages.
    StartEventWatch();
    int code = RunMessageLoop();
    TearDownShell();
    return code;
}
