// The Bluetooth main screen 0x40000: devices, dialling, phonebook. Its pages come with the phone.
#pragma once

#include "gui/PanelGL.h"

class CPanelBluetoothMain : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
};
