// The MCU firmware update panel 0x220000. Its update comes with the factory tools.
#pragma once

#include "gui/PanelGL.h"

class CPanelUpdate : public CPanelGL {
public:
    CPanelUpdate();
    ~CPanelUpdate() override;

    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    // The MCU's answer to the last update frame: the data of the acknowledge event, which is set.
    virtual void OnMCUUpdateAck(BYTE b);

private:
    // "MCU_UPDATE_ACK_EVENT", which the packet sender waits on; null when it could not be made.
    HANDLE m_hMcuAckEvent;
};
