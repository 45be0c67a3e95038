// The handle to the LED strip that the GUI controller creates and the settings pages use. Without a
// strip (no memory) every operation does nothing.
#pragma once

#include "LEDStrip.h"

class CLED {
public:
    // Brightness in percent; 0 or above 100 means full.
    CLED(BYTE red, BYTE green, BYTE blue, int brightnessPercent, BOOL bAnimShade);
    ~CLED();
    CLED(const CLED&) = delete;
    CLED& operator=(const CLED&) = delete;

    void SetLedParam(int param, int value);
    void EnableAnimShade(BOOL bEnable, BOOL bForce);
    void GetLedHSV(LedHsv* pHsv) const;
    void GetLedRGB(LedRgb* pRgb) const;
    void SetLedHSV(const LedHsv& hsv);
    // value: a percentage × 0.01.
    void SetLedBrightness(float value);
    void SetLedState(BYTE state);
    BOOL UpdateLed();

    CLEDStrip* GetStrip() const { return m_pStrip; }

private:
    CLEDStrip* m_pStrip;
};
