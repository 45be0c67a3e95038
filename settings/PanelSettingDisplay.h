// The display page (3): gamma and backlight.
#pragma once

#include "gui/PanelGL.h"

class CPanelSettingDisplay : public CPanelGL {
public:
    void Render() override {}
    void OnMCUCmd(WPARAM, LPARAM) override {}
    void SetHeadlight(BOOL) {}
    // The backlight level changed elsewhere (keys, MCU): the slider follows.
    void UpdateBrightness() {}
};
