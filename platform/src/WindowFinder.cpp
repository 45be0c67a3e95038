/*
 * Walks one list of window handles, top-level or a parent's children, and returns the first whose
 * class and title both match. The lock is held throughout, since the search points straight into
 * the live list.
 */
#include "WindowFinder.h"

#include <algorithm>

#include "WindowSystem.h"
#include "winstring.h"

namespace velmora {
namespace {

bool ClassMatches(const Window& window, LPCWSTR cls) {
    if (!cls)
        return true;
    if (!window.cls)
        return false;
    // Tested before the name comparison: a small value such as 0xC001 is an atom, not an address
    // to read.
    if (IS_INTRESOURCE(cls))
        return window.cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(cls));
    return _wcsicmp(window.cls->name.c_str(), cls) == 0;
}

} // namespace

HWND WindowFinder::Find(HWND parent, HWND after, LPCWSTR cls, LPCWSTR title) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    const std::vector<HWND>* list = &ws.TopLevel();
    if (parent) {
        auto window = ws.Find(parent);
        if (!window)
            return nullptr;
        list = &window->children;
    }
    auto it = list->begin();
    // With A, B, C and after = A the search starts at B.
    if (after) {
        it = std::find(list->begin(), list->end(), after);
        if (it == list->end())
            return nullptr;
        ++it;
    }
    for (; it != list->end(); ++it) {
        auto window = ws.Find(*it);
        if (window && ClassMatches(*window, cls) && (!title || _wcsicmp(window->text.c_str(), title) == 0))
            return *it;
    }
    return nullptr;
}

} // namespace velmora
