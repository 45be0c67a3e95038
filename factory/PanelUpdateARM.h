// The system-image update screen 0x130000. Its update comes with the factory tools.
#pragma once

#include "gui/PanelGL.h"

class CPanelUpdateARM : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
    // A drive came or went.
    void OnDeviceChanged() {}
};
