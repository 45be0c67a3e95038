// The MCU firmware update panel 0x220000. Its update comes with the factory tools.
#pragma once

#include "PanelGL.h"

class CPanelUpdate : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    // The MCU's answer to the last update frame.
    virtual void OnMCUUpdateAck(BYTE) {}
};
