// The MHL/HDMI panel (class 8): the phone's picture through the video window. Its picture comes with
// the phone projection.
#pragma once

#include "gui/PanelGL.h"

class CVideoWindow;

class CPanelMHL : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetOwnerPanel(CVideoWindow* pVideoWindow) { m_pVideoWindow = pVideoWindow; }
    CVideoWindow* GetOwnerPanel() const { return m_pVideoWindow; }

    // The driver's event data: acts on high word 1 with the low word.
    virtual void OnMHLNotify(WPARAM) {}

private:
    CVideoWindow* m_pVideoWindow = nullptr;
};
