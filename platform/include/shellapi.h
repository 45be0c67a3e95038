// Starting a program the way the shell's explorer would; over CreateProcess.
#pragma once

#include "winbase.h"

#define SEE_MASK_NOCLOSEPROCESS 0x00000040

struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    LPVOID lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
typedef SHELLEXECUTEINFO* LPSHELLEXECUTEINFO;

// Runs lpFile (a program at a unit path) with lpParameters as its argument words; the verb must be
// null or "open". With SEE_MASK_NOCLOSEPROCESS the process handle is left in hProcess, else it is closed.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo);
