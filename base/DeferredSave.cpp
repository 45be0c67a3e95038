/*
 * Delays a save with a thread timer that each new request restarts, up to a fixed limit. The timer
 * procedure finds its object through a shared map guarded by a mutex.
 */
#include "DeferredSave.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {

// A timer procedure gets no context: the pending saves by their timer.
std::mutex g_mutex;
std::unordered_map<UINT_PTR, CDeferredSave*> g_pending;

} // namespace

CDeferredSave::CDeferredSave(std::function<void()> save) : m_save(std::move(save)) {}

CDeferredSave::~CDeferredSave() {
    Cancel();
}

void CDeferredSave::Ask() {
    DWORD now = GetTickCount();
    if (!m_timer)
        m_dwFirstAsk = now;
    // Unsigned subtraction stays right when the tick count wraps.
    DWORD waited = now - m_dwFirstAsk;
    // Shrinks to 0 as the wait nears the limit.
    DWORD delay = std::min(kQuietMs, kLatestMs - std::min(waited, kLatestMs));
    UINT_PTR timer = SetTimer(nullptr, m_timer, std::max<DWORD>(delay, 1), OnTimer);
    if (!timer)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (m_timer && m_timer != timer)
        g_pending.erase(m_timer);
    m_timer = timer;
    g_pending[timer] = this;
}

void CDeferredSave::Cancel() {
    if (!m_timer)
        return;
    KillTimer(nullptr, m_timer);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_pending.erase(m_timer);
    m_timer = 0;
}

void CALLBACK CDeferredSave::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // Windows timers repeat until killed.
    KillTimer(nullptr, id);
    CDeferredSave* pending = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_pending.find(id);
        if (it == g_pending.end())
            return;
        pending = it->second;
        g_pending.erase(it);
    }
    // Cleared before the save, so a request made during it starts afresh; the lock is already
    // released, so that request can take it.
    pending->m_timer = 0;
    pending->m_save();
}
