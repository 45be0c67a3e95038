#include "AudioBus.h"

#include <algorithm>

CAudioBus::CAudioBus() {
    m_stack.fill(kNone);
}

BYTE CAudioBus::PriorityOf(DWORD idSrc) {
    switch (idSrc) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return 249;
    case 3:
        return 252;
    case 10:
        return 255;
    case 11:
        return 254;
    case 12:
        return 253;
    default:
        return 0;
    }
}

BOOL CAudioBus::IsMainSource(DWORD idSrc) {
    return PriorityOf(idSrc) == 249;
}

// A full stack forgets its oldest entry rather than run past its end.
void CAudioBus::Push(DWORD idSrc) {
    if (m_nDepth == kStackSize) {
        std::move(m_stack.begin() + 1, m_stack.end(), m_stack.begin());
        --m_nDepth;
    }
    m_stack[m_nDepth++] = idSrc;
}

void CAudioBus::MakeCurrent(DWORD idSrc) {
    m_idCurrent = idSrc;
    m_byPriority = PriorityOf(idSrc);
}

CAudioBus::Result CAudioBus::Request(DWORD idSrc, int value, BOOL* pbSelect) {
    *pbSelect = FALSE;
    if (idSrc >= kNone)
        return kRefused;
    m_values[idSrc] = value;
    BYTE priority = PriorityOf(idSrc);
    if (idSrc == m_idCurrent) {
        // Asking again after a release claims the priority back.
        m_byPriority = priority;
        return kTaken;
    }
    if (priority < m_byPriority) {
        m_idPending = idSrc;
        return kPending;
    }
    m_idPending = kNone;
    if (IsMainSource(idSrc))
        m_nDepth = 0;
    if (m_idCurrent != kNone && m_idCurrent != 12 && m_idCurrent != 3 && m_idCurrent != 10)
        Push(m_idCurrent);
    MakeCurrent(idSrc);
    *pbSelect = TRUE;
    return kTaken;
}

DWORD CAudioBus::Release(DWORD idSrc, BOOL* pbSelect, BOOL* pbHeld) {
    *pbSelect = FALSE;
    *pbHeld = idSrc == m_idCurrent;
    if (!*pbHeld) {
        if (m_idPending == idSrc)
            m_idPending = kNone;
        std::replace(m_stack.begin(), m_stack.begin() + m_nDepth, idSrc, kNone);
        return m_idCurrent;
    }
    if (m_idPending != kNone && m_idPending != idSrc) {
        MakeCurrent(m_idPending);
        m_idPending = kNone;
        *pbSelect = TRUE;
        return m_idCurrent;
    }
    while (m_nDepth > 0) {
        DWORD top = m_stack[--m_nDepth];
        if (top != kNone && top != idSrc) {
            // The bus is the returning source's, at its own priority.
            MakeCurrent(top);
            *pbSelect = TRUE;
            return m_idCurrent;
        }
    }
    // Nothing to return to: the source stays, and any source may take the bus.
    m_byPriority = 0;
    return m_idCurrent;
}
