// The UI window's procedure: paint, pointer and application messages to the GUI controller.
#pragma once

#include "windows.h"

// Set between WM_LBUTTONDOWN and WM_LBUTTONUP; moves count only while it is set.
extern BOOL g_bLButtonDown;

LRESULT CALLBACK UIWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
