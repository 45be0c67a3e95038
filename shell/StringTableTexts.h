// The string table's texts as assets/strings lists them, compiled in at build time.
#pragma once

#include <cstddef>

#include "windows.h"

struct StringTableText {
    UINT id;
    const WCHAR* text;
};

extern const StringTableText kStringTableTexts[];
extern const size_t kStringTableTextCount;
