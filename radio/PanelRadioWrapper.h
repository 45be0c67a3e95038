// The radio controller panel 0x3ffff: the tuner and RDS engine behind the two radio screens. Its
// commands come with the radio.
#pragma once

#include "gui/PanelGL.h"

class CSmartBarMedia;

class CPanelRadioWrapper : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetPanels(CPanelGL* pMain, CPanelGL* pList);
    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pSmartBarMedia = pBar; }

    virtual LRESULT OnRadioCommand(WPARAM wParam, LPARAM lParam);
    // 1 while the DAB page is current: to the radio page; 0: back to the DAB page.
    virtual void OnRadioPageSwitch(int) {}
    // Timer 138.
    virtual void UpdateRadioPlayInfo() {}
    // Timer 162: follows a traffic announcement.
    virtual void OnRadioMonitorTA(int) {}

protected:
    CPanelGL* m_pPanelMain = nullptr;
    CPanelGL* m_pPanelList = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
};
