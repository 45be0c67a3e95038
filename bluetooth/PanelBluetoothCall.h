// The in-call screen 0x40001. Its call controls come with the phone.
#pragma once

#include "gui/PanelGL.h"

class CSmartBarPhone;

class CPanelBluetoothCall : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetPhoneSmartBar(CSmartBarPhone* pBar) { m_pSmartBarPhone = pBar; }
    CSmartBarPhone* GetPhoneSmartBar() const { return m_pSmartBarPhone; }

private:
    CSmartBarPhone* m_pSmartBarPhone = nullptr;
};
