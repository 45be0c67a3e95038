// The picture viewer 0x110000. Its viewing comes with the picture playback.
#pragma once

#include "gui/PanelGL.h"

class CPanelImageMain : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
