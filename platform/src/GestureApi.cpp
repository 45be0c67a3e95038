#include "winuser.h"

BOOL GetGestureInfo(HGESTUREINFO, PGESTUREINFO) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
