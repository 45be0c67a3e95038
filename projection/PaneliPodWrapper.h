// The iPod controller panel 0xdffff: the accessory protocol behind the two iPod screens. Its playback
// comes with the iPod.
#pragma once

#include "gui/PanelGL.h"

class CPaneliPodWrapper : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary);

    virtual void AttachGuiObject(int, DWORD_PTR) {}
    // The iPod plays; it comes with the accessory protocol.
    virtual BOOL IsPlaying() { return FALSE; }
    virtual LRESULT OniPodCommand(WPARAM, LPARAM) { return 0; }
    // The iPod stack's events; a pointer in lParam is valid only during the call.
    virtual void OniPodMsg(WPARAM, LPARAM) {}

protected:
    CPanelGL* m_pPanelMain = nullptr;
    CPanelGL* m_pPanelLibrary = nullptr;
};
