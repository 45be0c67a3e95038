// The hidden top-level window's procedure: what other programs send the shell, and the device
// announcements of the system.
#pragma once

#include "windows.h"

LRESULT CALLBACK MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
