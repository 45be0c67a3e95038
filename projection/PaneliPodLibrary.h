// The iPod's library screen 0xd0001. Its lists come with the iPod.
#pragma once

#include "gui/PanelGL.h"

class CPaneliPodLibrary : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
