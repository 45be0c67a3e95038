// A page of the vehicle screen: it fades in (opacity 0.1 to 1) on enter and out on quit.
#pragma once

#include "gui/PanelGL.h"

class CPanelVehicleSubpage : public CPanelGL {
public:
    // The pages stand this far right of the screen's centre, beside the tab list.
    static constexpr float kOffsetX = 120.0f;

    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
};
