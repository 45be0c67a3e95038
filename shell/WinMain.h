// Start-up of the shell: the process-wide window and controller globals, the two window classes and
// the instance set-up that WinMain runs before it builds the GUI controller.
#pragma once

#include "windows.h"

class CGUI_Quillon;

// The one GUI controller; null before construction and after teardown.
extern CGUI_Quillon* g_pGUI;
extern HWND g_hMainWnd;
extern HWND g_hUIWnd;
extern HINSTANCE g_hInstance;
// The touch driver's 36-byte record in "TOUCH_SHARE_MEM_NAME".
extern LPVOID g_pTouchShareMem;

// WinMain's arguments, kept for later use.
extern HINSTANCE g_hPrevInstance;
extern LPWSTR g_lpCmdLine;
extern int g_nCmdShow;

constexpr DWORD kTouchShareMemSize = 36;
constexpr int kShellThreadPriority = 250;

// Maps the touch record, registers both classes and creates both windows hidden. 1 on success.
BOOL InitInstance(HINSTANCE hInstance);
ATOM RegisterMainWindowClass(HINSTANCE hInstance, LPCWSTR lpszClassName);
ATOM RegisterUIWindowClass(HINSTANCE hInstance, LPCWSTR lpszClassName);
// The hidden top-level window and the UI window in it, of classes already registered. 0 when either
// cannot be created.
BOOL CreateShellWindows(HINSTANCE hInstance, LPCWSTR lpszClass, LPCWSTR lpszTitle, LPCWSTR lpszUIClass);

// After the message loop: stops the event watch, deletes the controller, unmaps the touch record and
// closes the watched events.
void TearDownShell();
