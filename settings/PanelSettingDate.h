// The date page (9): the calendar's edit.
#pragma once

#include "gui/PanelGL.h"

class CPanelSettingDate : public CPanelGL {
public:
    void Render() override {}
};
