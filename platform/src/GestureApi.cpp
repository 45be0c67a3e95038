/*
 * Looks up a gesture handle and copies its record to the caller, who keeps the cbSize value passed
 * in.
 */
#include "GestureTable.h"
#include "winuser.h"

BOOL GetGestureInfo(HGESTUREINFO hGestureInfo, PGESTUREINFO pGestureInfo) {
    GESTUREINFO info = {};
    if (!pGestureInfo || !velmora::GestureTable::Find(hGestureInfo, &info)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const UINT size = pGestureInfo->cbSize;
    *pGestureInfo = info;
    pGestureInfo->cbSize = size;
    return TRUE;
}
