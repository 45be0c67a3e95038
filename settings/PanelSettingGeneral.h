// The general page (1) of the settings screen; the container hands it device, MCU and background news.
#pragma once

#include "gui/PanelGL.h"

class CPanelSettingGeneral : public CPanelGL {
public:
    void Render() override {}
    void OnMCUCmd(WPARAM, LPARAM) override {}
    void OnDeviceArrivedReady(const WCHAR*) override {}
    void OnDeviceRemovedReady(const WCHAR*) override {}
    void OnBackgroundChanged(WPARAM, LPARAM) {}
    // The headlight (night) state, kept for the page's own use.
    void SetHeadlight(BOOL) {}
};
