// The letter under which alphabetical lists file a text, from its first character.
#pragma once

#include "windows.h"

// ASCII upper-cased, accented Latin folded to its base letter, hanzi by the initial of their
// pinyin ('[' when they have none); other characters of the GBK table give their trail byte
// (negative for GB2312 symbols and kana), and characters outside it 0. Stores the GBK code of
// ch in *gbCode (0 for characters below U+023F) when gbCode is not null.
char GetIndexLetter(WCHAR ch, unsigned short* gbCode);
