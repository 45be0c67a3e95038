// The window a test's players report to: the engine's event records kept in order, each handed back.
#pragma once

#include <vector>

#include "csrmedia.h"
#include "windows.h"

// The message the shell asks its players to send.
inline constexpr UINT kMediaEventMessage = 0x891F;
inline std::vector<MediaEventRecord> g_events;
// The engine the records go back to.
inline IMediaEngine* g_engine = nullptr;

inline LRESULT CALLBACK MediaEventWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kMediaEventMessage)
        return DefWindowProc(hWnd, message, wParam, lParam);
    auto* record = reinterpret_cast<MediaEventRecord*>(wParam);
    g_events.push_back(*record);
    g_engine->ReleaseEvent(record);
    return 0;
}

// Records of an id (and value, when given) so far.
inline int CountMediaEvents(DWORD id, DWORD value = ~0u) {
    int n = 0;
    for (const MediaEventRecord& e : g_events)
        n += e.id == id && (value == ~0u || e.value == value);
    return n;
}

// A fresh engine and a window of className (registered here) that keeps its events; null when either
// cannot be made.
inline HWND OpenMediaEvents(const char16_t* className, DWORD style, const RECT& place) {
    g_events.clear();
    if (CSRCreateMedia(&g_engine) != S_OK)
        return nullptr;
    WNDCLASS wc = {};
    wc.lpfnWndProc = MediaEventWndProc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    return CreateWindowEx(0, className, u"", style, place.left, place.top, place.right - place.left,
                          place.bottom - place.top, nullptr, nullptr, nullptr, nullptr);
}

inline void CloseMediaEvents(HWND hWnd, const char16_t* className) {
    DestroyWindow(hWnd);
    UnregisterClass(className, nullptr);
    if (g_engine)
        g_engine->Release();
    g_engine = nullptr;
}
