// The radio page (4): seek quality, region, programme type and the RDS, AF and TA switches.
#pragma once

#include "gui/PanelGL.h"

class CPanelSettingRadio : public CPanelGL {
public:
    void Render() override {}
    void OnMCUCmd(WPARAM, LPARAM) override {}
};
