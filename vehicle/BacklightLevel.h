// The one way the shell sets the display backlight, through the driver "bkl1:".
#pragma once

#include "windows.h"

constexpr DWORD IOCTL_BACKLIGHT_SET = 0x220004;
// Sent to the notify window, wParam the level, after a notified change.
constexpr UINT kBacklightChangedMessage = 0x8929; // WM_MSG_BACKLIGHT_CHANGED

// Applies level (0..100) unless it is the level in force and was notified, or bForce is set.
// With bNotify the level is remembered as notified and kBacklightChangedMessage goes to the
// notify window. Without the driver, or when it refuses, nothing changes and a later call retries.
void SetBacklightLevel(int level, BOOL bForce, BOOL bNotify);

// The window told of notified changes (the UI window); none until it is set.
void SetBacklightNotifyWindow(HWND hWnd);
