// The Android Auto panel (class 23): the phone's screen, audio and keys. Its session comes with the
// phone projection.
#pragma once

#include "gui/PanelGL.h"

class CPanelBluetoothWrapper;

class CPanelAndroidAuto : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetBluetoothWrapper(CPanelBluetoothWrapper* pWrapper) { m_pBluetoothWrapper = pWrapper; }
    CPanelBluetoothWrapper* GetBluetoothWrapper() const { return m_pBluetoothWrapper; }

    virtual void SetNightMode(BOOL) {}
    virtual void OnNativeNaviMsg(WPARAM, LPARAM) {}
    virtual void SetAutoStart(BOOL) {}
    // Android Auto media audio is active; it comes with the session.
    virtual BOOL IsMediaPlaying() { return FALSE; }
    virtual void SetRdsTAStatus(BOOL) {}

private:
    CPanelBluetoothWrapper* m_pBluetoothWrapper = nullptr;
};
