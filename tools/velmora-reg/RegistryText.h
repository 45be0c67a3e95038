// Registry keys and values as velmora-reg reads and prints them.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

class RegistryText {
public:
    // "HKCU\Software\QUILLONUI" (HKLM, HKCU, HKCR, HKU and the long forms; '/' also separates).
    static bool ParseKey(const std::string& text, HKEY* root, std::u16string* subKey);
    // dword, sz, expand_sz, multi_sz, binary, none (also as REG_DWORD ...).
    static bool ParseType(const std::string& text, DWORD* type);
    // The bytes to store: dword decimal or 0x; sz as text with its terminator; multi_sz items split by
    // '|'; binary and none as hex bytes. False with *error set for a value that does not fit the type.
    static bool ParseData(DWORD type, const std::string& text, std::vector<BYTE>* data, std::string* error);

    static std::string TypeName(DWORD type);
    // Reads bounded by the stored size: a string without its terminator prints whole, nothing more.
    static std::string FormatData(DWORD type, const std::vector<BYTE>& data);
    // NAME  TYPE  VALUE
    static std::string FormatValue(const std::u16string& name, DWORD type, const std::vector<BYTE>& data);
};
