// The LED strip. For now it keeps the colour it was built with; the "LED1:" driver and the
// animations come with the lighting work.
#pragma once

#include "windows.h"

class CLED {
public:
    CLED(BYTE red, BYTE green, BYTE blue, BYTE brightness, BOOL bAnimation, BOOL bFlag);
    virtual ~CLED() = default;
    CLED(const CLED&) = delete;
    CLED& operator=(const CLED&) = delete;

    BYTE GetRed() const { return m_red; }
    BYTE GetGreen() const { return m_green; }
    BYTE GetBlue() const { return m_blue; }
    BYTE GetBrightness() const { return m_brightness; }
    BOOL GetAnimation() const { return m_bAnimation; }
    BOOL GetFlag() const { return m_bFlag; }
    // The lighting states and the volume level; they come with the lighting work.
    virtual void SetLedState(int) {}
    virtual void SetLedParam(int, int) {}

private:
    BYTE m_red;
    BYTE m_green;
    BYTE m_blue;
    BYTE m_brightness;
    BOOL m_bAnimation;
    BOOL m_bFlag;
};
