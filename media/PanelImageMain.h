// The picture viewer 0x110000. Its viewing comes with the picture playback.
#pragma once

#include "gui/PanelGL.h"

class CPanelImageMain : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
    // The headlights are on: the viewer dims its chrome.
    void SetNightMode(BOOL bNight) { m_bNightMode = bNight; }
    BOOL GetNightMode() const { return m_bNightMode; }

private:
    BOOL m_bNightMode = 0;
};
