// The DAB options; constructed by the container, never shown as a page.
#pragma once

#include "gui/PanelGL.h"

class CPanelSettingDAB : public CPanelGL {
public:
    void Render() override {}
    void OnDabServiceStartReady(WPARAM, LPARAM) {}
};
