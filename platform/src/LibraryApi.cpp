// LoadLibrary and its companions over the library table.
#include <algorithm>

#include "LibraryTable.h"
#include "winlib.h"
#include "winstring.h"

using velmora::LibraryTable;

HMODULE LoadLibrary(LPCWSTR name) {
    return LibraryTable::Load(name);
}

BOOL FreeLibrary(HMODULE module) {
    return LibraryTable::Free(module) ? TRUE : FALSE;
}

// Only checks the handle; no notification is switched off. Null needs its own test because
// FileName accepts it as the program itself.
BOOL DisableThreadLibraryCalls(HMODULE module) {
    std::u16string name;
    if (!LibraryTable::FileName(module, &name) || !module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    return reinterpret_cast<FARPROC>(LibraryTable::Symbol(module, name));
}

FARPROC GetProcAddress(HMODULE module, LPCWSTR name) {
    // A value this small is an ordinal carried in the pointer, so it must not be read as a string.
    if (reinterpret_cast<uintptr_t>(name) < 0x10000)
        return GetProcAddress(module, reinterpret_cast<LPCSTR>(name));
    return GetProcAddress(module, velmora::Utf16ToUtf8(name).c_str());
}

DWORD GetModuleFileName(HMODULE module, LPWSTR out, DWORD size) {
    std::u16string name;
    if (!LibraryTable::FileName(module, &name)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!out || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A short buffer gets the name cut and terminated, and the call answers its size.
    DWORD n = static_cast<DWORD>(std::min<size_t>(name.size(), size - 1));
    // Size 0 was turned away above, so size - 1 cannot wrap. With size 4, a ten-character name
    // gives three characters and the terminator, and the call returns 4.
    std::copy(name.begin(), name.begin() + n, out);
    out[n] = 0;
    if (n < name.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    SetLastError(ERROR_SUCCESS);
    return n;
}
