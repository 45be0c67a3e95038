// The settings container 0xaffff: a side menu, a Home button and one page at a time, chosen by the
// enter parameter. The pages are members; the container hands them its events.
#pragma once

#include "gui/PanelGL.h"
#include "PanelPassword.h"
#include "PanelSettingAbout.h"
#include "PanelSettingAdvanced.h"
#include "PanelSettingAudio.h"
#include "PanelSettingAudioEQ.h"
#include "PanelSettingBluetooth.h"
#include "PanelSettingDAB.h"
#include "PanelSettingDate.h"
#include "PanelSettingDisplay.h"
#include "PanelSettingGeneral.h"
#include "PanelSettingLanguage.h"
#include "PanelSettingRadio.h"
#include "PanelSettingRadioPTY.h"
#include "PanelSettingRadioRegion.h"
#include "PanelSettingTime.h"
#include "PanelSettingTimeZone.h"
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
    CPanelSettingAudio& GetAudioPage() {
        return m_pageAudio;
    }
    CPanelSettingGeneral& GetGeneralPage() {
        return m_pageGeneral;
    }
    CPanelSettingDisplay& GetDisplayPage() {
        return m_pageDisplay;
    }
    CPanelSettingTime& GetTimePage() {
        return m_pageTime;
    }
    CPanelSettingDate& GetDatePage() {
        return m_pageDate;
    }
    CPanelSettingRadio& GetRadioPage() {
        return m_pageRadio;
    }
    CPanelSettingDAB& GetDABPage() {
        return m_pageDAB;
    }
    CPanelSettingAbout& GetAboutPage() {
        return m_pageAbout;
    }
    CPanelSettingLanguage& GetLanguagePage() {
        return m_pageLanguage;
    }
    CPanelSettingAdvanced& GetAdvancedPage() {
        return m_pageAdvanced;
    }
    CPanelSettingTimeZone& GetTimeZonePage() {
        return m_pageTimeZone;
    }
    CPanelSettingRadioPTY& GetRadioPTYPage() {
        return m_pageRadioPTY;
    }
    CPanelSettingRadioRegion& GetRadioRegionPage() {
        return m_pageRadioRegion;
    }
    CPanelSettingAudioEQ& GetAudioEQPage() {
        return m_pageAudioEQ;
    }
    CPanelPassword& GetPasswordPage() {
        return m_pagePassword;
    }
    CPanelSettingBluetooth& GetBluetoothPage() {
        return m_pageBluetooth;
    }

private:
    CPanelSettingAudio m_pageAudio;
    CPanelSettingGeneral m_pageGeneral;
    CPanelSettingDisplay m_pageDisplay;
    CPanelSettingTime m_pageTime;
    CPanelSettingDate m_pageDate;
    CPanelSettingRadio m_pageRadio;
    CPanelSettingDAB m_pageDAB;
    CPanelSettingBluetooth m_pageBluetooth;
    CPanelSettingAbout m_pageAbout;
    CPanelSettingLanguage m_pageLanguage;
    CPanelSettingAdvanced m_pageAdvanced;
    CPanelSettingTimeZone m_pageTimeZone;
    CPanelSettingRadioPTY m_pageRadioPTY;
    CPanelPassword m_pagePassword;
    CPanelSettingRadioRegion m_pageRadioRegion;
    CPanelSettingAudioEQ m_pageAudioEQ;
    CLED* m_pLED = nullptr;
    CAppConfigProxy* m_pAppConfig = nullptr;
    CAudioCodecAK7738* m_pAudioCodec = nullptr;
};
