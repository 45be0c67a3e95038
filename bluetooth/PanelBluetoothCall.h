// The in-call screen 0x40001. Its controls come with the phone; for now it keeps the calls the
// controller hands it and leaves for the page it came from when the last call ends.
#pragma once

#include "bluetooth/BtAdapterTypes.h"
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

    // At 0 both slots are emptied and, while this is the current page, the page it came from returns.
    virtual void SetCallCount(DWORD count);
    virtual void UpdateCallInfo(const BtCallRecord& record);
    virtual void SetAudioTransferMode(int mode) { m_iAudioTransferMode = mode; }
    virtual void SetMicMute(BOOL bMuted) { m_bMicMuted = bMuted; }

    DWORD GetCallCount() const { return m_dwCallCount; }
    // The call of slot 0 (index 0) or 1 (any other index); state 5 when empty.
    const BtCallRecord& GetSlot(int slot) const { return m_slots[slot ? 1 : 0]; }
    int GetAudioTransferMode() const { return m_iAudioTransferMode; }
    BOOL IsMicMuted() const { return m_bMicMuted; }

private:
    CSmartBarPhone* m_pSmartBarPhone = nullptr;
    DWORD m_dwCallCount = 0;
    BtCallRecord m_slots[2] = {{0, 5, {}, {}}, {1, 5, {}, {}}};
    int m_iAudioTransferMode = 0;
    BOOL m_bMicMuted = 0;
};
