// The device-connected screen 0x200000: "Device Insert" or "Device Remove" with a picture of the device
// and a turning wait symbol. An arrival waits until the device is usable, offers an update when a USB
// disk carries one, then opens the device's screen; a removal returns to the screen the user came from,
// or home when that screen belonged to the removed device.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"

class CPanelDevConnectMgr : public CPanelGL {
public:
    // The device kinds the controller names in the enter parameter (bits 0..15; bit 16 an arrival).
    enum DeviceType {
        kUsbDisk = 1,
        kMemoryCard = 2,
        kGpsCard = 3,
        kiPod = 4,
        kPhoneLink = 5,
        kUsbDisk2 = 7,
        kEasyConnected = 9,
    };
    // An arrival not usable by then is given up.
    static constexpr DWORD kGiveUpMs = 10000;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    BOOL OnTouchDown(const TouchPoint*) override {
        return FALSE;
    }
    BOOL OnTouchUp(const TouchPoint*) override {
        return FALSE;
    }
    BOOL OnTouchMove(const TouchPoint*) override {
        return FALSE;
    }
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;

    BOOL IsInsert() const {
        return m_bInsert;
    }
    int GetDeviceType() const {
        return m_idDeviceType;
    }
    BOOL IsHandled() const {
        return m_bHandled;
    }
    const WCHAR* GetCaption() const {
        return m_btnCaption.GetCaption();
    }
    // The storage root of a device kind, or null for the kinds that are ready at once.
    static const WCHAR* StorageRoot(int type);
    // A root with an entry, or one where a folder "temp" can be made, is usable.
    static BOOL IsDeviceReady(int type);
    // The settle time after entry before the panel acts.
    static DWORD DelayOf(int type);

private:
    CImageGL* PictureOf(int type);
    void HandleArrival(DWORD elapsed);
    void HandleRemoval(DWORD elapsed);
    void ReturnToPrevious();
    void TurnWait();

    CButtonGL m_btnCaption;
    DWORD m_dwEnterTick = 0;
    BOOL m_bInsert = FALSE;
    int m_idDeviceType = 0;
    BOOL m_bHandled = FALSE;
    CImageGL m_imgDisk;
    CImageGL m_imgCard;
    CImageGL m_imgPlayer;
    CImageGL m_imgWait;
    float m_fWaitAngle = 0.0f;
};
