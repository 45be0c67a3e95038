// The iPod's now-playing screen 0xd0000. Its controls come with the iPod.
#pragma once

#include "gui/PanelGL.h"

class CSmartBarMedia;

class CPaneliPodMain : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pSmartBarMedia = pBar; }
    CSmartBarMedia* GetMediaSmartBar() const { return m_pSmartBarMedia; }

private:
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
};
