// One entry of a key table: a raw key code and the logical key events it gives.
#pragma once

#include "windows.h"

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
