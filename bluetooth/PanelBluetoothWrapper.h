// The Bluetooth controller panel 0x4ffff: owns the phone's state and its three screens, takes the
// adapter's events and the shell's Bluetooth commands. Its dispatch comes with the phone.
#pragma once

#include "BtAdapterEvent.h"
#include "gui/PanelGL.h"

class CSmartBarMedia;
class CSmartBarPhone;

class CPanelBluetoothWrapper : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetPanels(CPanelGL* pMain, CPanelGL* pCall, CPanelGL* pA2dp);
    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pSmartBarMedia = pBar; }
    void SetPhoneSmartBar(CSmartBarPhone* pBar) { m_pSmartBarPhone = pBar; }
    CSmartBarPhone* GetPhoneSmartBar() const { return m_pSmartBarPhone; }

    // Dispatches one adapter event, then frees the record and the data it owns; null: nothing.
    virtual void OnBluetoothEvent(WPARAM wParam, BtAdapterEvent* pEvent);
    virtual LRESULT OnBluetoothCommand(WPARAM, LPARAM) { return 0; }
    // Type 1: whether a CarPlay session holds the phone.
    virtual void OnCarPlayMsg(int, int) {}
    // Bluetooth music plays; it comes with the A2DP player.
    virtual BOOL IsA2dpPlaying() { return FALSE; }

protected:
    virtual void DispatchEvent(const BtAdapterEvent&) {}

    CPanelGL* m_pPanelMain = nullptr;
    CPanelGL* m_pPanelCall = nullptr;
    CPanelGL* m_pPanelA2dp = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    CSmartBarPhone* m_pSmartBarPhone = nullptr;
};
