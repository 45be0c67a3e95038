// One line of the syllable table: a lower-case syllable and its characters, most used first.
#pragma once

#include "base/WideString.h"

struct PinyinEntry {
    CWideString strSyllable;
    CWideString strCharacters;
};
