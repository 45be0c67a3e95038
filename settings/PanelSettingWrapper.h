// The settings container 0xaffff: a side menu of six rows and the Home button in the left column, the
// wallpaper behind, and one settings page at a time right of the menu. A page request names the page in
// the low 16 bits of the enter parameter and hands the high 16 bits to the page. The pages are members;
// the container hands them the touches and the events the controller sends it.
#pragma once

#include "factory/PanelSettingFactory.h"
#include "factory/NetworkTestPages.h"
#include "factory/PanelUpdateARM.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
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
class CListItemGL;
class CLED;

// A page of the settings screen, as a request's parameter names it.
typedef int SettingsPageId;

class CPanelSettingWrapper : public CPanelGL {
public:
    enum ControlId {
        IDC_SETTING_BTN_HOME = 1000,
        IDC_SETTING_LIST_MENU = 1001,
    };
    enum : SettingsPageId {
        kPageGeneral = 1,
        kPageAudio = 2,
        kPageDisplay = 3,
        kPageRadio = 4,
        kPageBluetooth = 5,
        kPageLanguage = 6,
        kPageTime = 8,
        kPageDate = 9,
        kPageAbout = 11,
        kPageAdvanced = 13,
        kPageTimeZone = 14,
        kPageRadioPTY = 15,
        kPageFactory = 16,
        kPagePassword = 17,
        kPageRadioRegion = 25,
        kPageAudioEQ = 27,
    };
    static constexpr int kMenuRows = 6;
    // The panel factory's id of the container.
    static constexpr int kPanelId = 0xaffff;

    CPanelSettingWrapper();
    ~CPanelSettingWrapper() override;

    BOOL IsReady() override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    BOOL OnMessage(void* pGesture) override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnPhoneCallState(int state, int value) override;
    void OnGestureMsg(WPARAM idGesture, LPARAM lParam) override;
    BOOL OnKey(int, int) override {
        return FALSE;
    }
    void OnDeviceArrivedReady(const WCHAR* pszPath) override;
    void OnDeviceRemovedReady(const WCHAR* pszPath) override;
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void OnFactoryCmd(WPARAM wParam, LPARAM lParam) override;
    void OnResumeMainUI(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // The notify callback of the Home button and the side menu; context is the container.
    static void OnNotify(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext);

    // Set before Initialize: the pages read them while they are built.
    void SetLED(CLED* pLED) {
        m_pLED = pLED;
    }
    void SetAppConfig(CAppConfigProxy* pAppConfig) {
        m_pAppConfig = pAppConfig;
    }
    // Set once after Initialize: the audio and equaliser pages keep the codec.
    void SetAudioCodec(CAudioCodecAK7738* pCodec);
    CLED* GetLED() const {
        return m_pLED;
    }
    CAppConfigProxy* GetAppConfig() const {
        return m_pAppConfig;
    }
    CAudioCodecAK7738* GetAudioCodec() const {
        return m_pAudioCodec;
    }

    // What the controller hands on to the pages.
    virtual void OnRearColorSignalChange(int signal);
    virtual void OnBackgroundChanged(WPARAM wParam, LPARAM lParam);
    virtual void OnCameraTypeChange(int type);
    virtual void UpdateBluetoothPowerSwitch(int value);
    virtual void OnBluetoothNotify(WPARAM type, LPARAM value);
    // Copies the request and arms the PIN pad; the controller has asked for page 17 just before.
    virtual void OnShowPasswordBox(const MessageBoxRequest* pRequest);
    virtual void SetPasswordMode(WPARAM type, LPARAM value);
    virtual void OnDabServiceStartReady(WPARAM wParam, LPARAM lParam);
    virtual void OnMACChanged();
    virtual void UpdateLedSettings();
    // Moves a volume slider of the audio page (0 media, 1 phone, 2 navigation).
    virtual void UpdateAudioValue(int type, int value);
    virtual void UpdateBrightness();
    // The headlights (night) state: the display, advanced and general pages follow it.
    virtual void OnHeadlightOn(BOOL bNight, int backlight);
    virtual void ChangeTheme(BOOL) {}
    virtual void OnDeviceChanged();
    virtual void OnCarPlayMsg(WPARAM type, LPARAM value);

    SettingsPageId GetCurPage() const {
        return m_idCurPage;
    }
    // The page of a number, or null for a number without one.
    CPanelGL* Page(SettingsPageId id);
    BOOL IsPhoneCallActive() const {
        return m_bPhoneCallActive;
    }
    CListBoxGL& GetMenu() {
        return m_listMenu;
    }
    CButtonGL& GetHomeButton() {
        return m_btnHome;
    }
    // The row the marker stands on, or -1.
    int GetMarkerRow() const;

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
    // The connection-test and iperf pages, 19 to 23.
    CNetworkTestPages& GetNetworkTestPages() {
        return m_networkTestPages;
    }
    CPanelPassword& GetPasswordPage() {
        return m_pagePassword;
    }
    CPanelSettingBluetooth& GetBluetoothPage() {
        return m_pageBluetooth;
    }
    CPanelSettingFactory& GetFactoryPage() {
        return m_pageFactory;
    }

private:
    struct MenuRow {
        int idText;
        SettingsPageId page;
        int idBackground, idPressed;
    };
    static const MenuRow kMenu[kMenuRows];

    void InitializePages(CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                         HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
    void BuildBackgrounds();
    void BuildMenu(int menuWidth, int bottomHeight);
    void BuildHomeButton(int menuWidth, int bottomHeight);
    void SetRowCaptionSizes();
    void SetMenuMarker(int row);
    // The side-menu row of a page, or -1.
    static int RowOf(SettingsPageId page);
    CTextureGL* Texture(int id) const;
    int Language() const;

    CLED* m_pLED = nullptr;
    SettingsPageId m_idCurPage = kPageGeneral;
    // The pages, constructed in this order and destroyed in the reverse one.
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
    // Held beside the update panel of class 19: it only hears of drives coming and going.
    CPanelUpdateARM m_updateARM;
    CPanelPassword m_pagePassword;
    CPanelSettingRadioRegion m_pageRadioRegion;
    CPanelSettingAudioEQ m_pageAudioEQ;
    // The factory menu: its workers stop before the pages it reports to go.
    CPanelSettingFactory m_pageFactory;
    CNetworkTestPages m_networkTestPages; // 19 to 23
    CImageGL m_imgHomeIcon, m_imgHomeIconPressed;
    CButtonGL m_btnHome;
    CImageGL m_imgBackgroundBlurred, m_imgBackground;
    CImageGL m_imgMarker, m_imgPlainIcon;
    CImageGL m_imgRowBackground[2 * kMenuRows];
    CListBoxGL m_listMenu;
    // Made in the constructor; the menu owns them once they are added.
    CListItemGL* m_pRows[kMenuRows] = {};
    BOOL m_bRowsAdded = FALSE;
    BOOL m_bPhoneCallActive = FALSE;
    CAppConfigProxy* m_pAppConfig = nullptr;
    CAudioCodecAK7738* m_pAudioCodec = nullptr;
};
