// The programme-type page (15) of the radio settings.
#pragma once

#include "gui/PanelGL.h"

class CPanelSettingRadioPTY : public CPanelGL {
public:
    void Render() override {}
};
