// InitInstance's windows and classes belong to the process: a test that ran it takes them away at its
// end, so that the next test of the process registers and creates them afresh.
#pragma once

#include "shell/WinMain.h"
#include "windows.h"

inline void EndShellInstance() {
    if (g_hMainWnd && IsWindow(g_hMainWnd))
        DestroyWindow(g_hMainWnd); // the UI window, its child, with it
    if (g_hUIWnd && IsWindow(g_hUIWnd))
        DestroyWindow(g_hUIWnd);
    g_hMainWnd = nullptr;
    g_hUIWnd = nullptr;
    UnregisterClass(u"VELMORAUI", nullptr);
    UnregisterClass(u"MAIN_UI_WINDOW", nullptr);
}
