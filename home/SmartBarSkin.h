// The bars' own check of a skin file beyond its layout: every picture is 4 bytes a pixel, the R, G,
// B, A that a surface row takes.
#pragma once

#include <string>

#include "gui/SkinFile.h"

class CSmartBarSkin {
public:
    // Parses the file's bytes; FALSE with the reason (naming the record) when any part lies.
    static BOOL Check(const BYTE* data, size_t size, CSkinFile* pSkin, std::string* why);
};
