// The Bluetooth music screen 0x40002. Its player comes with the Bluetooth audio.
#pragma once

#include "gui/PanelGL.h"

class CPanelBluetoothA2dp : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
