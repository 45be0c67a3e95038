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
