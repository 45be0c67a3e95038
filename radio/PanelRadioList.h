// The radio's station list 0x30001. Its list comes with the radio.
#pragma once

#include "gui/PanelGL.h"

class CPanelRadioList : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
