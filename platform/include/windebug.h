// Debug output: each line goes to stderr as UTF-8, and to a hook that tests can read.
#pragma once

#include <functional>
#include <string>

#include "wintypes.h"

void OutputDebugString(const WCHAR* text);
void OutputDebugStringA(const char* text);
void NKDbgPrintfW(const WCHAR* fmt, ...);

#define RETAILMSG(cond, printf_exp) ((cond) ? (NKDbgPrintfW printf_exp), 1 : 0)
#define DEBUGMSG(cond, printf_exp) RETAILMSG(cond, printf_exp)

namespace velmora {

// Receives each piece of debug output as UTF-8, exactly as written (line ends kept).
using DebugHook = std::function<void(const std::string& utf8)>;
int AddDebugHook(DebugHook hook);
void RemoveDebugHook(int id);
// Stops the copy to stderr (tests that expect much output keep their logs short).
void SetDebugToStderr(bool enabled);

} // namespace velmora
