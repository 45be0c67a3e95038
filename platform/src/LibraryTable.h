// The libraries the program loaded with LoadLibrary, by module handle. A library's exported DllMain is
// called with the attach at its first load and with the detach at its last free.
#pragma once

#include <string>

#include "wintypes.h"

namespace velmora {

class LibraryTable {
public:
    // Finds and opens the library; null with the last error (and the reason in the debug output).
    static HMODULE Load(const WCHAR* name);
    static bool Free(HMODULE module);
    static void* Symbol(HMODULE module, const char* name);
    // The module's file name as GetModuleFileName reports it; false for an unknown module.
    static bool FileName(HMODULE module, std::u16string* name);

private:
    // The attach of a first load; false (the library unloaded again) when DllMain refused it.
    static bool Attach(void* handle);
};

} // namespace velmora
