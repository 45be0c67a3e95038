// The libraries the program loaded with LoadLibrary, by module handle.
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
};

} // namespace velmora
