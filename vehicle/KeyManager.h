// Raw key codes to logical key events with press-and-hold semantics (repeat, long press, short
// release, double click), posted to the notify window each entry was registered with.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "KeyDef.h"

class CKeyManager {
public:
    static CKeyManager* GetInstance();

    // Entries registered later take the window and message set then; earlier ones keep theirs.
    void SetNotifyWindow(HWND hWnd, UINT uMsg);
    // RegisterKey for each record in order; a null table or a count of 0 adds none.
    void RegisterKeys(const KeyDef* pTable, int nCount);
    // Replaces any entry of the same raw code; the replaced entry's timers stop.
    void RegisterKey(const KeyDef& key);
    void UnregisterKey(DWORD dwRawCode);
    void UnregisterAll();

    // A raw code without an entry gives nothing. A second down without an up is no new press; a
    // cancelled release posts no up and no short release.
    void OnKeyDown(DWORD dwRawCode, DWORD dwSource = 0);
    void OnKeyUp(DWORD dwRawCode, BOOL bCancel);

    HWND GetNotifyWindow() const;
    UINT GetNotifyMessage() const;
    int GetKeyCount() const;
    // Timers of all entries that still run (repeat, long press, double click).
    int GetRunningTimerCount() const;

private:
    enum TimerKind { TIMER_REPEAT, TIMER_LONG_PRESS, TIMER_DOUBLE_CLICK, TIMER_KINDS };
    struct Entry {
        KeyDef key;
        HWND hWnd;
        UINT uMsg;
        UINT timers[TIMER_KINDS];
        bool bPressed;
        bool bSecondPress;
    };
    struct Delivery {
        KeyDef key;
        DWORD dwEvent;
    };

    CKeyManager() = default;
    static void CALLBACK OnTimerProc(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR);
    void OnTimer(UINT uTimerID, TimerKind kind);
    void OnLongPressExpired(Entry& entry, std::vector<Delivery>* pCallbacks, std::vector<UINT>* pKill);
    // Under the lock: the window message now, the entry's callback (if any) collected for later.
    void Deliver(const Entry& entry, DWORD dwEvent, std::vector<Delivery>* pCallbacks) const;
    void StartTimer(Entry& entry, TimerKind kind, DWORD dwMs, BOOL bPeriodic);
    // Clears the handle under the lock; the timer itself is killed after the lock is let go, as an
    // expiry waiting for the lock would otherwise never end.
    static void TakeTimer(Entry& entry, TimerKind kind, std::vector<UINT>* pKill);
    static void Finish(const std::vector<Delivery>& callbacks, const std::vector<UINT>& kill);

    mutable std::mutex m_lock;
    HWND m_hNotifyWnd = nullptr;
    UINT m_uNotifyMsg = 0;
    std::map<DWORD, Entry> m_entries; // by raw code
};
