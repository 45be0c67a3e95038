// The storage-device choice 0x20002. Its list comes with the media playback.
#pragma once

#include "gui/PanelGL.h"

class CPanelMediaDevice : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
