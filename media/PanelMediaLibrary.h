// The media library 0x20001. Its scanner and lists come with the media playback.
#pragma once

#include "gui/PanelGL.h"

class CPanelMediaLibrary : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
