#include "CanBoxKeyHold.h"

DWORD CCanBoxKeyHold::LongestHoldOf(const KeyDef* pTable, int count) {
    DWORD longest = 0;
    for (int i = 0; pTable && i < count; ++i)
        if (pTable[i].dwLongPressMs > longest)
            longest = pTable[i].dwLongPressMs;
    return longest;
}

std::optional<BYTE> CCanBoxKeyHold::OnKey(BYTE code, BYTE state, DWORD dwNow) {
    if (state == 0) {
        // Any release: the controller lets go of the key it pressed.
        m_bHeld = false;
        m_bSuspect = false;
        return std::nullopt;
    }
    if (state != 1)
        return OnOtherMessage();
    std::optional<BYTE> release;
    if (m_bHeld && code != m_code)
        release = Release(); // the box reports one key at a time
    // The same key pressed again is the box saying it is still held.
    m_bHeld = true;
    m_bSuspect = false;
    m_code = code;
    m_dwPressedAt = dwNow;
    return release;
}

std::optional<BYTE> CCanBoxKeyHold::OnOtherMessage() {
    return m_bHeld && m_bSuspect ? Release() : std::nullopt;
}

void CCanBoxKeyHold::OnBadCheck() {
    if (m_bHeld)
        m_bSuspect = true;
}

std::optional<BYTE> CCanBoxKeyHold::OnTick(DWORD dwNow) {
    return m_bHeld && dwNow - m_dwPressedAt >= m_dwTimeoutMs ? Release() : std::nullopt;
}

std::optional<BYTE> CCanBoxKeyHold::Release() {
    m_bHeld = false;
    m_bSuspect = false;
    return m_code;
}
