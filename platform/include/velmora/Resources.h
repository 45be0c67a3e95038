// The program's resources: what a module's resource section holds on the unit (string tables, icons,
// typed data such as "TXT" tables), registered at start-up and read with LoadString, LoadIcon,
// FindResource and the rest. Names and types are integer ids (MAKEINTRESOURCE) or strings, compared
// case-insensitively; "#123" names id 123.
#pragma once

#include <cstddef>
#include <string_view>

#include "winuser.h"

namespace velmora {

class Resources {
public:
    // The instance of the program itself: GetModuleHandle(NULL), and the module a null handle means.
    static HINSTANCE ProgramInstance();

    // Registering an existing entry again replaces it; pointers handed out for the old one stay valid.
    static void AddString(HINSTANCE module, UINT id, std::u16string_view text);
    static void AddIcon(HINSTANCE module, LPCWSTR name);
    // The bytes are copied.
    static void AddData(HINSTANCE module, LPCWSTR type, LPCWSTR name, const void* data, size_t size);

    // The index GetStockObject was given for a stock object, or -1 when the handle is none.
    static int StockObjectIndex(HGDIOBJ object);
};

} // namespace velmora
