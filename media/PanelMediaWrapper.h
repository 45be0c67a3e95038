// The media controller panel 0x2ffff: the player over the media engine and the three media screens.
// Its playback comes with the media subsystem; the engine it creates plays the ring tone too.
#pragma once

#include <atomic>

#include "csrmedia.h"
#include "gui/PanelGL.h"

class CSmartBarMedia;
class CSmartBarVolume;

class CPanelMediaWrapper : public CPanelGL {
public:
    CPanelMediaWrapper();
    // Waits for the engine's creation and releases the engine.
    ~CPanelMediaWrapper() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    // Also starts the thread that creates the media engine.
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    // The engine, null until its thread has made it; lent to the shell's sound player.
    IMediaEngine* GetMediaEngine() const {
        return m_pEngine;
    }
    // Signalled once the engine exists.
    HANDLE GetEngineCreatedEvent() const {
        return m_hEngineCreated;
    }

    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary, CPanelGL* pDevice);
    void SetVolumeSmartBar(CSmartBarVolume* pBar) {
        m_pSmartBarVolume = pBar;
    }
    void SetLinkedPanel(CSmartBarMedia* pBar) {
        m_pSmartBarMedia = pBar;
    }

    // One available-source object or announcement of the controller's source table.
    virtual void AttachGuiObject(int, DWORD_PTR) {}
    // The media player's playing flag, and the end of a volume fade; they come with the player.
    virtual BOOL IsPlaying() {
        return FALSE;
    }
    virtual void OnAudioFadeDone(BOOL) {}
    virtual LRESULT OnMediaPlayerCommand(WPARAM, LPARAM) {
        return 0;
    }
    virtual void OnCarPlayMsg(int, int) {}
    virtual void OnAndroidAutoMsg(int, int) {}
    // A storage device came or went: the library looks again.
    virtual void RefreshDevices() {}

protected:
    // Made by the creation thread unless set before Initialize.
    std::atomic<IMediaEngine*> m_pEngine{nullptr};
    CPanelGL* m_pPanelMain = nullptr;
    CPanelGL* m_pPanelLibrary = nullptr;
    CPanelGL* m_pPanelDevice = nullptr;
    CSmartBarVolume* m_pSmartBarVolume = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;

private:
    static DWORD WINAPI CreateEngineThreadPro(LPVOID lpParameter);
    void CreateEngine();

    HANDLE m_hEngineCreated = nullptr;
    HANDLE m_hEngineStop = nullptr;
    HANDLE m_hEngineThread = nullptr;
};
