// Lookups in the GBK character table ("TXT" 200: characters, "TXT" 201: codes, entry for entry).
#pragma once

#include "windows.h"

constexpr int kGbkTableEntries = 21180;

// Position of ch among the characters; -1 when absent or the table cannot be loaded.
int UnicodeToGBIndex(WCHAR ch);
// Position of the two bytes at p (lead, trail) among the codes; -1 when p is null or absent.
int GBToTableIndex(const char* p);
// The character at a position; 0 outside the table.
WCHAR TableIndexToUnicode(int index);
// The code at a position as lead * 256 + trail; 0 outside the table.
unsigned short TableIndexToGB(int index);
