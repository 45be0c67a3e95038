// A swipe: fires its key once when a finger that landed in zone A reaches zone B within the limit.
#pragma once

#include "TouchObject.h"

class CTouchObjectSliderButton : public CTouchObject {
public:
    using CTouchObject::CTouchObject;
    // Logs and keeps the old zones when either is missing.
    void setSliderParam(const RECT* pZoneA, const RECT* pZoneB, DWORD dwLimitMs);
    void OnTouchDown(POINT pt) override;
    void OnTouchUp(POINT pt, BOOL bCancel) override;
    void OnTouchMove(POINT pt) override;

private:
    BOOL m_bFired = 0;
    BOOL m_bArmed = 0;
    RECT m_rcZoneA = {};
    RECT m_rcZoneB = {};
    DWORD m_dwDownTick = 0;
    DWORD m_dwLimitMs = 0;
};
