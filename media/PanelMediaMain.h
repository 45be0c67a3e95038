// The now-playing screen 0x20000. Its controls come with the media playback.
#pragma once

#include "gui/PanelGL.h"

class CPanelMediaMain : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
