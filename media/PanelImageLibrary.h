// The picture list 0x110001. Its list comes with the picture playback.
#pragma once

#include "gui/PanelGL.h"

class CPanelImageLibrary : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
