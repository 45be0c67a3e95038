// The unit's strip of 12 RGB LEDs: the slots of CLEDBase filled.
#pragma once

#include "LEDBase.h"

class CLEDStrip : public CLEDBase {
public:
    static constexpr DWORD kBreathStepMs = 20;
    static constexpr DWORD kBreathPauseMs = 2000;
    static constexpr DWORD kHueStepMs = 50;

    CLEDStrip(BYTE r, BYTE g, BYTE b, int brightnessPercent, BOOL bAnimShade);
    ~CLEDStrip() override;

    void SetLedParam(int, int) override {}
    BOOL UpdateLed() override;
    void DimGroup1() override { SetLedShadeOff(LED_MASK_GROUP1, 0, 1); }
    void LightGroup1() override { SetLedShadeOn(LED_MASK_GROUP1, 0, 1); }
    void BreathStep() override;
    void HueStep() override;
    void FadeAll() override;
    void PowerOnShade() override;
    void PowerOffShade() override;
    void StandbyShade() override;

    // Ignored when equal to the current value, below 0 or 100 or more; in a mute the saved colour
    // comes back first. The colour is saved.
    void SetLedBrightness(float value);
    void SetLedHSV(const LedHsv& hsv);
};
