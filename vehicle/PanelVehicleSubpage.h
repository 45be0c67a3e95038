// A page of the vehicle screen: it fades in (opacity 0.1 to 1) on enter and out on quit.
#pragma once

#include "gui/PanelGL.h"

class CPanelVehicleSubpage : public CPanelGL {
public:
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
};
