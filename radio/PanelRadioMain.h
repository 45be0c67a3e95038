// The radio's tuning screen 0x30000. Its controls come with the radio.
#pragma once

#include "gui/PanelGL.h"

class CPanelRadioMain : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
