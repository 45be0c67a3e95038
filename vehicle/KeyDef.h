// One entry of a key table: a raw key code and the logical key events it gives.
#pragma once

#include "windows.h"

// The events of WM_MSG_KEY's lParam, also the bits of KeyDef::dwFlags.
#define KEY_EVENT_UP 1
#define KEY_EVENT_DOWN 2
#define KEY_EVENT_REPEAT 4
#define KEY_EVENT_SHORT_RELEASE 8
#define KEY_EVENT_LONG_PRESS 16
#define KEY_EVENT_DOUBLE_CLICK 32

typedef void (*KEY_CALLBACK)(DWORD idKey, DWORD dwEvent, LPVOID pContext);

struct KeyDef {
    DWORD dwRawCode;
    DWORD idKey;
    DWORD dwReserved;
    DWORD dwFlags; // the key events to deliver
    DWORD dwRepeatMs;
    DWORD dwLongPressMs;
    DWORD dwDoubleClickMs;
    KEY_CALLBACK pfnCallback;
    LPVOID pContext;
};
