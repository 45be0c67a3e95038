// TRUE when FindFirstFile finds the path (a folder counts too); nothing else is checked.
#pragma once

#include "windows.h"

inline BOOL FileExists(const WCHAR* path) {
    WIN32_FIND_DATA data;
    HANDLE hFind = path ? FindFirstFile(path, &data) : INVALID_HANDLE_VALUE;
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(hFind);
    return TRUE;
}
