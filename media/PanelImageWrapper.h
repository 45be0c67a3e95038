// The picture-viewer controller panel 0x11ffff and its two screens. Its viewing comes with the
// picture playback.
#pragma once

#include "gui/PanelGL.h"

class CPanelImageWrapper : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary);

    virtual void AttachGuiObject(int, DWORD_PTR) {}
    virtual LRESULT OnImagePlayerCommand(WPARAM, LPARAM) { return 0; }

protected:
    CPanelGL* m_pPanelMain = nullptr;
    CPanelGL* m_pPanelLibrary = nullptr;
};
