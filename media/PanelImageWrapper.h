// The picture controller 0x11ffff: joins the picture browser and the viewer, which never call each
// other but send picture commands through the UI window; each command takes a picture from the
// browser's lists and shows it in the viewer. It also reports a removed card or drive to the shell and
// stops the slide show when the pictures' device goes away.
#pragma once

#include "gui/PanelGL.h"

class CPanelImageMain;
class CPanelImageLibrary;

class CPanelImageWrapper : public CPanelGL {
public:
    // Draws nothing; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
    void OnDeviceRemovedReady(const WCHAR* name) override;

    void SetChildPanels(CPanelImageMain* pMain, CPanelImageLibrary* pLibrary);
    // An availability report: goes to the browser.
    virtual void AttachGuiObject(int index, DWORD_PTR value);
    // (command, parameter): 2 the browser's device, 3 a path to show, 4 next (3) or previous (4), 7 a row
    // of the browser's picture list. The viewer's result; 0 for other commands and before the panels.
    virtual LRESULT OnImagePlayerCommand(WPARAM command, LPARAM parameter);

    int GetCurDevice() const { return m_idCurDevice; }

protected:
    CPanelImageMain* m_pViewer = nullptr;
    CPanelImageLibrary* m_pLibrary = nullptr;
    int m_idCurDevice = 0;
};
