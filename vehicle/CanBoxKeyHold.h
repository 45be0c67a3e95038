// The CAN box's key that is down. A box key is held only while the box says so: its release, a press
// of another key, the box's next good message after one that failed its check (the release may have
// been in it), or the time-out (the key table's longest hold) after the box last pressed it ends the
// hold. So a lost release cannot repeat a key for ever.
#pragma once

#include <optional>

#include "KeyDef.h"
#include "windows.h"

class CCanBoxKeyHold {
public:
    explicit CCanBoxKeyHold(DWORD dwTimeoutMs) : m_dwTimeoutMs(dwTimeoutMs) {}

    // The longest long-press time of the table: after it a held key has given all but its repeats.
    static DWORD LongestHoldOf(const KeyDef* pTable, int count);

    // Each answers the code to release before the message is handled, if any.
    // A key message of the box (state 1 pressed, 0 released).
    std::optional<BYTE> OnKey(BYTE code, BYTE state, DWORD dwNow);
    // Any other good message of the box.
    std::optional<BYTE> OnOtherMessage();
    // A message of the box that failed its check.
    void OnBadCheck();
    // The time-out, looked at on the poll timer.
    std::optional<BYTE> OnTick(DWORD dwNow);

    bool IsHeld() const { return m_bHeld; }
    DWORD TimeoutMs() const { return m_dwTimeoutMs; }

private:
    std::optional<BYTE> Release();

    DWORD m_dwTimeoutMs;
    bool m_bHeld = false;
    bool m_bSuspect = false; // a message failed its check while the key was held
    BYTE m_code = 0;
    DWORD m_dwPressedAt = 0;
};
