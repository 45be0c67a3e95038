// The name search of the media lists (the library's tracks, the picture browser's pictures).
#pragma once

#include "windows.h"

class CListBoxGL;

// Fills result with the rows of source whose caption holds text (without regard to case), or whose
// index letters do (the pinyin initials of a Chinese name), in source order. A result row carries the
// source row's caption and mark, and the source row's position as its id. Returns the matches; 0
// without text or either list.
int SearchResultList(const WCHAR* text, CListBoxGL* pSource, CListBoxGL* pResult);
