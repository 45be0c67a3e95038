// The home panel 0x1ffff with its widgets. The widgets come with the home screen; for now the panel
// takes the shell's calls and has no widget to offer.
#pragma once

#include "gui/PanelGL.h"

class CPanelHome : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    // The widget with that id; null when there is none.
    virtual CObjectGL* GetWidget(int) { return nullptr; }
    virtual void OperateWidget(int, int, LPARAM, void*) {}
    // Passes a source's arrival or departure to the widgets; it comes with the home screen.
    virtual void OnAvailableSourceChanged(int, DWORD_PTR) {}
    void SetHasCanBus(BOOL bHasCanBus) { m_bHasCanBus = bHasCanBus; }
    BOOL HasCanBus() const { return m_bHasCanBus; }
    void OnHomeNotify() {}

private:
    BOOL m_bHasCanBus = FALSE;
};
