// The tool-help snapshot of threads: the threads of this process and of the programs it started, with
// their owners, for code that adjusts another program's threads.
#pragma once

#include "wintypes.h"

#define TH32CS_SNAPTHREAD 0x00000004u

// 36 bytes, as the unit's kernel fills it; dwSize must be set before the first call.
struct THREADENTRY32 {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ThreadID;
    DWORD th32OwnerProcessID;
    LONG tpBasePri;
    LONG tpDeltaPri;
    DWORD dwFlags;
    DWORD th32AccessKey;
    DWORD th32CurrentProcessID;
};
typedef THREADENTRY32* LPTHREADENTRY32;

HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID);
BOOL Thread32First(HANDLE hSnapshot, LPTHREADENTRY32 lpte);
BOOL Thread32Next(HANDLE hSnapshot, LPTHREADENTRY32 lpte);
BOOL CloseToolhelp32Snapshot(HANDLE hSnapshot);
