// Reads of a received body that never leave it: a value that does not fit reads as absent, and a text
// ends at its terminator or at the body's end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "windows.h"

class IapBody {
public:
    static std::optional<BYTE> Byte(const std::vector<BYTE>& body, size_t at);
    static std::optional<WORD> Word(const std::vector<BYTE>& body, size_t at);
    static std::optional<DWORD> Dword(const std::vector<BYTE>& body, size_t at);
    static std::string Text(const std::vector<BYTE>& body, size_t from);
};
