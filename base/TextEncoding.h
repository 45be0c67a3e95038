// Byte texts (UTF-8, GBK, Windows-1251) to UTF-16. "count" is the capacity of the output in
// UTF-16 units, terminator included; no call reads past the given length or a NUL.
#pragma once

#include "windows.h"

// Decodes UTF-8 up to its NUL or srcLen bytes (srcLen < 0: up to the NUL). A sequence that the
// end cuts short is not decoded. Returns the position after the last byte consumed (src itself
// when src or out is null, and then nothing is written).
const char* Utf8ToUnicode(const char* src, int srcLen, WCHAR* out, unsigned count);

// GBK bytes, at most len of them, into at most min(len, count) - 1 units; unknown codes are dropped.
void GBToUnicode(const char* src, unsigned len, WCHAR* out, unsigned count);

// Windows-1251 when bCyrillic is 1, GBK otherwise.
void AnsiToUnicode(const char* src, unsigned len, WCHAR* out, unsigned count, int bCyrillic);

// The language whose 8-bit texts (tags, programme names) are Windows-1251.
bool IsRussianLanguage(DWORD idLanguage);
