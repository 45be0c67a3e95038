// "COREDLL.DLL": the entry points callers bind by name (LoadLibrary and GetProcAddress) as they would on
// the unit.
#include "winuser.h"

extern "C" __attribute__((visibility("default"))) BOOL SendNotifyMessageW(HWND hWnd, UINT Msg, WPARAM wParam,
                                                                          LPARAM lParam) {
    return SendNotifyMessage(hWnd, Msg, wParam, lParam);
}
