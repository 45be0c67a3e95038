// The advanced page (13), behind the PIN pad: driving position, MCU switches, LEDs, steering-wheel keys.
#pragma once

#include "gui/PanelGL.h"
class CLED;

class CPanelSettingAdvanced : public CPanelGL {
public:
    void Render() override {}
    void OnMCUCmd(WPARAM, LPARAM) override {}
    void SetLED(CLED* pLED) { m_pLED = pLED; }
    void OnCameraTypeChange(int) {}
    // The LED values changed elsewhere: the page's controls follow.
    void UpdateLedSettings() {}
    void OnHeadlightOn(BOOL) {}

protected:
    CLED* m_pLED = nullptr;
};
