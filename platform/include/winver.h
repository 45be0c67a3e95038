// File version information: the version record a library carries (see velmora/VersionRecord.h).
#pragma once

#include "wintypes.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#ifndef ERROR_RESOURCE_TYPE_NOT_FOUND
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#endif

typedef UINT* PUINT;

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// A unit path, or a bare library name ("AndroidAutoAPI.dll"): a loaded library of that name, else as
// LoadLibrary looks for it. 0 (ERROR_RESOURCE_TYPE_NOT_FOUND) for a file without a version record.
DWORD GetFileVersionInfoSize(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
BOOL GetFileVersionInfo(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\" (the fixed information), "\VarFileInfo\Translation" (language and code page, 4 bytes) and
// "\StringFileInfo\LLLLCCCC\Name" (a wide text with its NUL; the length counts characters).
BOOL VerQueryValue(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);
