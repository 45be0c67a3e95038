// Libraries loaded at run time: a unit path ending in ".dll" loads the ".so" beside it.
#pragma once

#include "wintypes.h"

// void() so that callers may cast it to the function's real type without -Wcast-function-type.
typedef void(WINAPI* FARPROC)();

// The reasons an exported DllMain (HANDLE module, DWORD reason, LPVOID reserved) is called with: attach at
// a library's first LoadLibrary, detach at its last FreeLibrary.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
// Our libraries get no thread notifications; the call only answers TRUE for a loaded module.
BOOL DisableThreadLibraryCalls(HMODULE hLibModule);

// "\ResidentFlash\BT\x.dll" loads <root>/ResidentFlash/BT/x.so; a bare name is looked for in \Windows,
// then beside the program and in its lib/ folder.
HMODULE LoadLibrary(LPCWSTR lpLibFileName);
BOOL FreeLibrary(HMODULE hLibModule);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// The unit's wide form.
FARPROC GetProcAddress(HMODULE hModule, LPCWSTR lpProcName);
// A library under the root reports its unit path, with the ".dll" name it was loaded by; null is the program.
DWORD GetModuleFileName(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

inline HMODULE LoadLibraryW(LPCWSTR name) {
    return LoadLibrary(name);
}
inline FARPROC GetProcAddressW(HMODULE module, LPCWSTR name) {
    return GetProcAddress(module, name);
}
inline DWORD GetModuleFileNameW(HMODULE module, LPWSTR name, DWORD size) {
    return GetModuleFileName(module, name, size);
}
