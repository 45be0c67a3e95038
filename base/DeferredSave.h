// A save asked for now and made a moment later, on a timer of the thread that asked: asks that come
// meanwhile join it, so a burst of changes costs one save, and none waits longer than kLatestMs.
// Ask and cancel on one thread; the save runs there, from its message loop.
#pragma once

#include <functional>

#include "windows.h"

class CDeferredSave {
public:
    // The save comes this long after the last ask ...
    static constexpr DWORD kQuietMs = 1000;
    // ... but no later than this after the first one since the last save.
    static constexpr DWORD kLatestMs = 2000;

    explicit CDeferredSave(std::function<void()> save);
    ~CDeferredSave();
    CDeferredSave(const CDeferredSave&) = delete;
    CDeferredSave& operator=(const CDeferredSave&) = delete;

    void Ask();
    // Drops the pending save (one made otherwise took its changes).
    void Cancel();
    BOOL IsPending() const { return m_timer != 0; }

private:
    static void CALLBACK OnTimer(HWND hWnd, UINT message, UINT_PTR id, DWORD time);

    std::function<void()> m_save;
    UINT_PTR m_timer = 0;
    DWORD m_dwFirstAsk = 0;
};
