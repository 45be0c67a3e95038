// The about page (11): versions, MAC address, QR code, updates and the hidden factory entry.
#pragma once

#include "gui/PanelGL.h"

class CPanelSettingAbout : public CPanelGL {
public:
    void Render() override {}
    void OnMCUCmd(WPARAM, LPARAM) override {}
    // A drive came or went: the update buttons follow what it holds.
    void OnDeviceChanged() {}
    void OnMACChanged() {}
};
