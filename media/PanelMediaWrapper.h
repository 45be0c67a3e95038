// The media controller panel 0x2ffff: the player over the media engine and the three media screens.
// Its playback comes with the media subsystem.
#pragma once

#include "gui/PanelGL.h"

class CSmartBarMedia;
class CSmartBarVolume;

class CPanelMediaWrapper : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary, CPanelGL* pDevice);
    void SetVolumeSmartBar(CSmartBarVolume* pBar) { m_pSmartBarVolume = pBar; }
    void SetLinkedPanel(CSmartBarMedia* pBar) { m_pSmartBarMedia = pBar; }

    // One available-source object or announcement of the controller's source table.
    virtual void AttachGuiObject(int, DWORD_PTR) {}
    // The media player's playing flag, and the end of a volume fade; they come with the player.
    virtual BOOL IsPlaying() { return FALSE; }
    virtual void OnAudioFadeDone(BOOL) {}
    virtual LRESULT OnMediaPlayerCommand(WPARAM, LPARAM) { return 0; }
    virtual void OnCarPlayMsg(int, int) {}
    virtual void OnAndroidAutoMsg(int, int) {}
    // A storage device came or went: the library looks again.
    virtual void RefreshDevices() {}

protected:
    CPanelGL* m_pPanelMain = nullptr;
    CPanelGL* m_pPanelLibrary = nullptr;
    CPanelGL* m_pPanelDevice = nullptr;
    CSmartBarVolume* m_pSmartBarVolume = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
};
