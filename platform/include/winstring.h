// Wide (UTF-16) string functions and Windows-style formatting.
// In a wide format "%s" takes a wide string and "%S" an 8-bit one; in an 8-bit format the reverse.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "wintypes.h"

size_t wcslen(const WCHAR* s);
size_t wcsnlen(const WCHAR* s, size_t maxCount);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count);
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub);
WCHAR* wcsstr(WCHAR* s, const WCHAR* sub);
WCHAR* _wcsupr(WCHAR* s);
WCHAR* _wcslwr(WCHAR* s);
WCHAR towupper(WCHAR c);
WCHAR towlower(WCHAR c);
long wcstol(const WCHAR* s, WCHAR** end, int base);
unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base);
double wcstod(const WCHAR* s, WCHAR** end);
int _wtoi(const WCHAR* s);
long _wtol(const WCHAR* s);
double _wtof(const WCHAR* s);
WCHAR* _wcsdup(const WCHAR* s);

// Formatting. The counted forms write at most count characters including the terminator and
// return the characters written (without it), or -1 when the output was cut.
int wsprintf(WCHAR* dst, const WCHAR* fmt, ...);
int wvsprintf(WCHAR* dst, const WCHAR* fmt, va_list args);
int swprintf(WCHAR* dst, size_t count, const WCHAR* fmt, ...);
int _snwprintf(WCHAR* dst, size_t count, const WCHAR* fmt, ...);
int _vsnwprintf(WCHAR* dst, size_t count, const WCHAR* fmt, va_list args);
int _snprintf(char* dst, size_t count, const char* fmt, ...);

namespace velmora {

// Formats into a growing string, with the rules above.
std::u16string FormatWide(const WCHAR* fmt, va_list args);
std::u16string FormatWideV(const WCHAR* fmt, ...);
std::string FormatNarrow(const char* fmt, va_list args);

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD; nothing is read past the given length.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
inline std::string Utf16ToUtf8(const WCHAR* s) { return s ? Utf16ToUtf8(std::u16string_view(s)) : std::string(); }

} // namespace velmora
