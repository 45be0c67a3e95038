// The settings container 0xaffff and its pages (chosen by the enter parameter). Of the pages, the
// Bluetooth one is built; it gets the container's Bluetooth, CarPlay and call notifications.
#pragma once

#include "gui/PanelGL.h"
#include "PanelSettingBluetooth.h"
#include "shell/PanelRequests.h"

class CAppConfigProxy;
class CAudioCodecAK7738;
class CLED;

class CPanelSettingWrapper : public CPanelGL {
public:
    // The Bluetooth page is the one page built so far: the container shows it whatever page it is
    // asked for, and it takes the touches.
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnPhoneCallState(int state, int value) override;

    // Set before Initialize: the pages read them while they are built.
    void SetLED(CLED* pLED) {
        m_pLED = pLED;
    }
    void SetAppConfig(CAppConfigProxy* pAppConfig) {
        m_pAppConfig = pAppConfig;
    }
    void SetAudioCodec(CAudioCodecAK7738* pCodec) {
        m_pAudioCodec = pCodec;
    }
    CLED* GetLED() const {
        return m_pLED;
    }
    CAppConfigProxy* GetAppConfig() const {
        return m_pAppConfig;
    }
    CAudioCodecAK7738* GetAudioCodec() const {
        return m_pAudioCodec;
    }

    virtual void OnRearColorSignalChange(int) {}
    virtual void OnBackgroundChanged(WPARAM, LPARAM) {}
    virtual void OnCameraTypeChange(int) {}
    virtual void UpdateBluetoothPowerSwitch(int value);
    virtual void OnBluetoothNotify(WPARAM type, LPARAM value);
    // Copies the request and arms the PIN pad.
    virtual void OnShowPasswordBox(const MessageBoxRequest*) {}
    virtual void SetPasswordMode(WPARAM, LPARAM) {}
    virtual void OnDabServiceStartReady(WPARAM, LPARAM) {}
    virtual void OnMACChanged() {}
    virtual void UpdateLedSettings() {}
    // Moves a volume slider of the audio page (0 media, 1 phone, 2 navigation).
    virtual void UpdateAudioValue(int, int) {}
    virtual void UpdateBrightness() {}
    // The headlights and the theme; the pages follow them when they come.
    virtual void OnHeadlightOn(BOOL, int) {}
    virtual void ChangeTheme(BOOL) {}
    virtual void OnDeviceChanged() {}
    virtual void OnCarPlayMsg(WPARAM type, LPARAM value);
    CPanelSettingBluetooth& GetBluetoothPage() {
        return m_pageBluetooth;
    }

private:
    CPanelSettingBluetooth m_pageBluetooth;
    CLED* m_pLED = nullptr;
    CAppConfigProxy* m_pAppConfig = nullptr;
    CAudioCodecAK7738* m_pAudioCodec = nullptr;
};
