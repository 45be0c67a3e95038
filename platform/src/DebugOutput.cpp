#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

#include "windebug.h"
#include "winstring.h"

namespace velmora {
namespace {

std::mutex g_lock;
bool g_toStderr = true;

std::map<int, DebugHook>& Hooks() {
    static std::map<int, DebugHook> hooks;
    return hooks;
}

void Emit(const std::string& utf8) {
    std::lock_guard<std::mutex> g(g_lock);
    if (g_toStderr) {
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
        std::fflush(stderr);
    }
    for (auto& [id, hook] : Hooks())
        hook(utf8);
}

} // namespace

int AddDebugHook(DebugHook hook) {
    static int next = 1;
    std::lock_guard<std::mutex> g(g_lock);
    int id = next++;
    Hooks()[id] = std::move(hook);
    return id;
}

void RemoveDebugHook(int id) {
    std::lock_guard<std::mutex> g(g_lock);
    Hooks().erase(id);
}

void SetDebugToStderr(bool enabled) {
    std::lock_guard<std::mutex> g(g_lock);
    g_toStderr = enabled;
}

} // namespace velmora

void OutputDebugString(const WCHAR* text) {
    if (text)
        velmora::Emit(velmora::Utf16ToUtf8(text));
}

void OutputDebugStringA(const char* text) {
    if (text)
        velmora::Emit(text);
}

void NKDbgPrintfW(const WCHAR* fmt, ...) {
    if (!fmt)
        return;
    va_list args;
    va_start(args, fmt);
    std::u16string s = velmora::FormatWide(fmt, args);
    va_end(args);
    velmora::Emit(velmora::Utf16ToUtf8(s));
}
