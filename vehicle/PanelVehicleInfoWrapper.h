// The vehicle-information panel 0x9ffff: the CAN box's data and the messages to the vehicle display.
// The CAN protocol comes with the vehicle subsystem.
#pragma once

#include "gui/PanelGL.h"

class CPanelVehicleInfoWrapper : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    // Asks the CAN box for the vehicle data.
    virtual void Connect(int nMode);
    // One CAN-box payload; null: nothing.
    virtual void OnCanBusData(const BYTE*, int) {}
    virtual void SendSourceInfo(BYTE, BYTE) {}
    virtual void SendRadioInfo(int, WORD, int, WPARAM) {}
    virtual void SendMediaInfo(WPARAM, LPARAM) {}
    virtual void SendVolumeInfo(WPARAM, LPARAM) {}
    // Timer 133.
    virtual void OnTimerProc(UINT_PTR, void*) {}
};
