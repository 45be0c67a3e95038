/*
 * Recognises a swipe: the down arms it in zone A, a move into zone B in time sends a full key
 * press, and the up resets it for the next touch.
 */
#include "TouchObjectSliderButton.h"

#include "KeyManager.h"
#include "TouchManager.h"

void CTouchObjectSliderButton::setSliderParam(const RECT* pZoneA, const RECT* pZoneB, DWORD dwLimitMs) {
    if (!pZoneA || !pZoneB) {
        NKDbgPrintfW(u"ERR:[%s]: Param check failed!!!\r\n", u"CTouchObjectSliderButton::setSliderParam");
        return;
    }
    m_rcZoneA = *pZoneA;
    m_rcZoneB = *pZoneB;
    m_dwLimitMs = dwLimitMs;
}

void CTouchObjectSliderButton::OnTouchDown(POINT pt) {
    m_bArmed = CTouchManager::IsInside(m_rcZoneA, pt);
    if (m_bArmed)
        m_dwDownTick = GetTickCount();
}

void CTouchObjectSliderButton::OnTouchMove(POINT pt) {
    if (m_bFired || !m_bArmed || !CTouchManager::IsInside(m_rcZoneB, pt))
        return;
    // The unsigned difference stays right when the tick count wraps. With a limit of 500, 499 ms
    // fires and 500 ms disarms until the next down.
    if (GetTickCount() - m_dwDownTick < m_dwLimitMs) {
        m_bFired = 1;
        CKeyManager::GetInstance()->OnKeyDown(m_record.code);
        CKeyManager::GetInstance()->OnKeyUp(m_record.code, FALSE);
    } else {
        m_bArmed = 0;
    }
}

void CTouchObjectSliderButton::OnTouchUp(POINT, BOOL) {
    m_bFired = 0;
    m_bArmed = 0;
}
