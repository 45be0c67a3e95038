// Debug output: each line goes to stderr as UTF-8 (written behind the caller's back, so a stalled
// stderr holds up nobody), and to the hooks that tests read.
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

// Receives each piece of debug output as UTF-8, exactly as written (line ends kept), on the thread
// that wrote it and in that thread's order. A hook may log; it is not given its own output.
using DebugHook = std::function<void(const std::string& utf8)>;
int AddDebugHook(DebugHook hook);
// Waits for the hook's calls under way: once this returns, it is called no more.
void RemoveDebugHook(int id);
// Stops the copy to stderr (tests that expect much output keep their logs short).
void SetDebugToStderr(bool enabled);
// Waits up to maxMs until what was logged has reached stderr: for a program that ends with _Exit,
// which skips the flush at exit.
void FlushDebugOutput(int maxMs);

} // namespace velmora
