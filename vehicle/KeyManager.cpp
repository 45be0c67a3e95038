/*
 * Turns raw key downs and ups into logical events, posted to a window and passed to a callback.
 * OnKeyDown starts the timers a key's flags ask for, OnKeyUp takes them back, and OnTimer handles
 * those that expire in between. The timer handles in an entry are the state of the press: a
 * long-press handle means it is still short, a double-click handle that a second press would
 * count. Everything in m_entries changes under m_lock; callbacks and timer kills are collected
 * there and carried out by Finish after the lock is released.
 */
#include "KeyManager.h"

CKeyManager* CKeyManager::GetInstance() {
    static CKeyManager instance;
    return &instance;
}

void CKeyManager::SetNotifyWindow(HWND hWnd, UINT uMsg) {
    std::lock_guard<std::mutex> g(m_lock);
    m_hNotifyWnd = hWnd;
    m_uNotifyMsg = uMsg;
}

// A null table registers nothing, and a later row with the same raw code replaces the earlier one.
void CKeyManager::RegisterKeys(const KeyDef* pTable, int nCount) {
    for (int i = 0; pTable && i < nCount; ++i)
        RegisterKey(pTable[i]);
}

void CKeyManager::RegisterKey(const KeyDef& key) {
    std::vector<UINT> kill;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_entries.find(key.dwRawCode);
        if (it != m_entries.end())
            for (int k = 0; k < TIMER_KINDS; ++k)
                TakeTimer(it->second, static_cast<TimerKind>(k), &kill);
        // The entry keeps the notify window and message of this moment, so SetNotifyWindow must
        // come first; a later change reaches only keys registered after it. A replaced key also
        // starts as not pressed.
        m_entries[key.dwRawCode] = Entry{key, m_hNotifyWnd, m_uNotifyMsg, {}, false, false};
    }
    Finish({}, kill);
}

void CKeyManager::UnregisterKey(DWORD dwRawCode) {
    std::vector<UINT> kill;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_entries.find(dwRawCode);
        if (it == m_entries.end())
            return;
        for (int k = 0; k < TIMER_KINDS; ++k)
            TakeTimer(it->second, static_cast<TimerKind>(k), &kill);
        m_entries.erase(it);
    }
    Finish({}, kill);
}

void CKeyManager::UnregisterAll() {
    std::vector<UINT> kill;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& [code, entry] : m_entries)
            for (int k = 0; k < TIMER_KINDS; ++k)
                TakeTimer(entry, static_cast<TimerKind>(k), &kill);
        m_entries.clear();
    }
    Finish({}, kill);
}

HWND CKeyManager::GetNotifyWindow() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_hNotifyWnd;
}

UINT CKeyManager::GetNotifyMessage() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_uNotifyMsg;
}

int CKeyManager::GetKeyCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<int>(m_entries.size());
}

// Counts handles the entries still hold, so an expired one-shot counts until OnTimer has cleared
// it.
int CKeyManager::GetRunningTimerCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    int n = 0;
    for (const auto& [code, entry] : m_entries)
        for (UINT timer : entry.timers)
            n += timer != 0;
    return n;
}

void CKeyManager::OnKeyDown(DWORD dwRawCode, DWORD) {
    std::vector<Delivery> callbacks;
    std::vector<UINT> kill;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_entries.find(dwRawCode);
        // A down repeated while the key is held is ignored; otherwise it would look like the
        // second press of a double click.
        if (it == m_entries.end() || it->second.bPressed)
            return;
        Entry& entry = it->second;
        const KeyDef& key = entry.key;
        entry.bPressed = true;
        Deliver(entry, KEY_EVENT_DOWN, &callbacks);
        // With a long-press time, repeating starts only when that time expires; without one it
        // starts at once.
        if (key.dwFlags & KEY_EVENT_REPEAT) {
            if (key.dwLongPressMs)
                StartTimer(entry, TIMER_LONG_PRESS, key.dwLongPressMs, FALSE);
            else
                StartTimer(entry, TIMER_REPEAT, key.dwRepeatMs, TRUE);
        }
        // If the repeat branch has already started this timer, StartTimer leaves it running.
        if (key.dwFlags & (KEY_EVENT_SHORT_RELEASE | KEY_EVENT_LONG_PRESS))
            StartTimer(entry, TIMER_LONG_PRESS, key.dwLongPressMs, FALSE);
        if (key.dwFlags & KEY_EVENT_DOUBLE_CLICK) {
            // With dwDoubleClickMs 300, presses at 0 and 200 ms give a double click at 200. Its
            // timer is taken then, so a third press at 280 opens a new window instead of giving
            // another double click.
            if (entry.timers[TIMER_DOUBLE_CLICK]) {
                TakeTimer(entry, TIMER_DOUBLE_CLICK, &kill);
                entry.bSecondPress = true;
                Deliver(entry, KEY_EVENT_DOUBLE_CLICK, &callbacks);
            } else {
                entry.bSecondPress = false;
                StartTimer(entry, TIMER_DOUBLE_CLICK, key.dwDoubleClickMs, FALSE);
            }
        }
    }
    Finish(callbacks, kill);
}

// An up without a down is still posted: the MCU's release names the key it last reported.
void CKeyManager::OnKeyUp(DWORD dwRawCode, BOOL bCancel) {
    std::vector<Delivery> callbacks;
    std::vector<UINT> kill;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_entries.find(dwRawCode);
        if (it == m_entries.end())
            return;
        Entry& entry = it->second;
        // A cancelled press reports neither up nor short release, but its repeat and long-press
        // timers still stop.
        if (!bCancel)
            Deliver(entry, KEY_EVENT_UP, &callbacks);
        TakeTimer(entry, TIMER_REPEAT, &kill);
        // A handle still here means the long press has not expired, so the release is a short one.
        // The second press of a double click gives no short release. The double-click timer is
        // left running, since it has to span the gap between two presses.
        if (entry.timers[TIMER_LONG_PRESS]) {
            TakeTimer(entry, TIMER_LONG_PRESS, &kill);
            if ((entry.key.dwFlags & KEY_EVENT_SHORT_RELEASE) && !entry.bSecondPress && !bCancel)
                Deliver(entry, KEY_EVENT_SHORT_RELEASE, &callbacks);
        }
        entry.bPressed = false;
    }
    Finish(callbacks, kill);
}

void CALLBACK CKeyManager::OnTimerProc(UINT uTimerID, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
    GetInstance()->OnTimer(uTimerID, static_cast<TimerKind>(dwUser));
}

// An expiry acts only while its handle is still the entry's: a release, a replacement or a kill
// that got the lock first has cleared it, so nothing of a press comes after its up.
void CKeyManager::OnTimer(UINT uTimerID, TimerKind kind) {
    std::vector<Delivery> callbacks;
    std::vector<UINT> kill;
    {
        std::lock_guard<std::mutex> g(m_lock);
        Entry* found = nullptr;
        // The entry is looked up by handle, as the timer's user value carries just the kind.
        for (auto& [code, entry] : m_entries)
            if (entry.timers[kind] == uTimerID)
                found = &entry;
        if (!found)
            return;
        Entry& entry = *found;
        switch (kind) {
        case TIMER_REPEAT:
            Deliver(entry, KEY_EVENT_REPEAT, &callbacks);
            break;
        case TIMER_LONG_PRESS:
            OnLongPressExpired(entry, &callbacks, &kill);
            break;
        default:
            // The expired handle must be cleared, or the next press would still pass for a double
            // click.
            TakeTimer(entry, TIMER_DOUBLE_CLICK, &kill);
            entry.bSecondPress = false;
            break;
        }
    }
    Finish(callbacks, kill);
}

// Runs under the lock OnTimer holds. With dwLongPressMs 800 and dwRepeatMs 100, a held key gives
// the long press and its first repeat at 800 ms and the next repeat at 900.
void CKeyManager::OnLongPressExpired(Entry& entry, std::vector<Delivery>* pCallbacks,
                                     std::vector<UINT>* pKill) {
    Deliver(entry, KEY_EVENT_LONG_PRESS, pCallbacks);
    // Clearing the handle keeps the later release from counting as short and lets the next press
    // start the timer again.
    TakeTimer(entry, TIMER_LONG_PRESS, pKill);
    if (entry.key.dwFlags & KEY_EVENT_REPEAT) {
        Deliver(entry, KEY_EVENT_REPEAT, pCallbacks);
        StartTimer(entry, TIMER_REPEAT, entry.key.dwRepeatMs, TRUE);
    } else {
        // A long press ends a pending double click.
        TakeTimer(entry, TIMER_DOUBLE_CLICK, pKill);
    }
}

// Events the key's flags do not ask for stop here, so callers need not check them. The message is
// posted under the lock, but the callback is only queued for Finish.
void CKeyManager::Deliver(const Entry& entry, DWORD dwEvent, std::vector<Delivery>* pCallbacks) const {
    if (!(entry.key.dwFlags & dwEvent))
        return;
    if (entry.hWnd && entry.uMsg)
        PostMessage(entry.hWnd, entry.uMsg, entry.key.idKey, dwEvent);
    if (entry.key.pfnCallback)
        pCallbacks->push_back(Delivery{entry.key, dwEvent});
}

// A timer that cannot be created leaves its handle 0, and its events do not come.
void CKeyManager::StartTimer(Entry& entry, TimerKind kind, DWORD dwMs, BOOL bPeriodic) {
    if (entry.timers[kind])
        return;
    // The caller holds m_lock, so an expiry that comes at once waits in OnTimer until the handle
    // is stored.
    entry.timers[kind] = timeSetEvent(dwMs, 1, OnTimerProc, kind, bPeriodic ? TIME_PERIODIC : TIME_ONESHOT);
}

// Clearing the handle under the lock is what disarms the timer: an expiry already on its way no
// longer finds its entry, even before Finish kills it.
void CKeyManager::TakeTimer(Entry& entry, TimerKind kind, std::vector<UINT>* pKill) {
    if (entry.timers[kind])
        pKill->push_back(entry.timers[kind]);
    entry.timers[kind] = 0;
}

// Must be called without m_lock: a callback may call back into the manager, and the mutex is not
// recursive. A callback can thus run just after another thread has unregistered the key, so its
// context must stay valid that long.
void CKeyManager::Finish(const std::vector<Delivery>& callbacks, const std::vector<UINT>& kill) {
    for (UINT timer : kill)
        timeKillEvent(timer);
    for (const Delivery& d : callbacks)
        d.key.pfnCallback(d.key.idKey, d.dwEvent, d.key.pContext);
}
