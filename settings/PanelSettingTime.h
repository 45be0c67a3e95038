// The time page (8): the clock's edit, 12/24 hours and the daylight switch.
#pragma once

#include "gui/PanelGL.h"

class CPanelSettingTime : public CPanelGL {
public:
    void Render() override {}
};
