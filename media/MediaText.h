// The media screens' texts from the string table; empty where the table has none.
#pragma once

#include "shell/ResString.h"

inline const WCHAR* MediaText(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}
