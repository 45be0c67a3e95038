// The text conversions at the host stack's boundary: address texts and UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "windows.h"

class BtText {
public:
    // Bytes from the last to the first as "AB:CD:..."; the characters written (17 for six), 0 for null
    // or a zero count. The output is always terminated when there is room.
    static int AddrToText(const BYTE* bytes, int count, WCHAR* out, int capacity);
    // Hex pairs left to right into bytes last to first; ':', '-' and spaces between pairs skipped.
    static BOOL TextToAddr(const WCHAR* text, BYTE* out, int count);
    // At most capacity - 1 units, always terminated. Four-byte sequences become a surrogate pair,
    // which is never split: without room for both units the conversion ends before it.
    static int Utf8ToText(const char* utf8, WCHAR* out, int capacity);
    // At most capacity - 1 bytes of whole sequences, terminated; the bytes written.
    static int TextToUtf8(const WCHAR* text, char* out, int capacity);
    // "address=[..]" with the bytes last to first, when the debug log is on.
    static void LogAddr(const BYTE* address);
    // A copy of at most capacity - 1 units, terminated and zero-padded.
    static void Copy(const WCHAR* text, WCHAR* out, size_t capacity);
};
