// The general page (1) of the settings screen: date and time, the Android Auto and navigation rows,
// the language, the way to the advanced page through the PIN pad and the factory reset. The rows
// change the settings record or open another page; the page itself corrects the clock for daylight
// saving, draws the date and clock, and runs the factory reset.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "SettingsRows.h"

struct AppConfigData;

class CPanelSettingGeneral : public CPanelGL {
public:
    enum ControlId {
        IDC_SETTING_SLI_TIME_AUTOADJUST_DLST = 927,
        IDC_SETTING_BTN_LANGUAGE = 1003,
        IDC_SETTING_SLI_TIME_AUTOADJUST = 1075,
        IDC_SETTING_SLI_TIME_24HMODE = 1076,
        IDC_SETTING_BTN_NAVI_PATH = 1090,
        IDC_SETTING_BTN_NAVI_SPEECH = 1091,
        IDC_SETTING_BTN_SET_DATE = 1101,
        IDC_SETTING_BTN_SET_TIME = 1102,
        IDC_SETTING_BTN_TIME_ZONE = 1110,
        IDC_SETTING_BTN_FACTORY = 1133,
        IDC_SETTING_RESTORE_FACTORY_SETTINGS = 1134,
        IDC_SETTING_BTN_ADVANCED_SETTINGS = 1144,
        IDC_SETTING_BTN_ADVANCE = 1187,
        IDC_SETTING_SLI_AAP_AUTOLAUNCH = 1240,
        IDC_PANEL_EXPLORER_NAVI_PATH = 6091,
    };
    static constexpr int kRows = 20;
    static constexpr DWORD kRefreshMs = 1000;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    // lParam is the MCU link.
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void OnDeviceArrivedReady(const WCHAR* pszDevice) override;
    void OnDeviceRemovedReady(const WCHAR* pszDevice) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    void OnBackgroundChanged(WPARAM setType, LPARAM text);
    // The headlight (night) state, kept for the page's own use.
    void SetHeadlight(BOOL bNight) {
        m_bNightMode = bNight;
    }

    void OnDSTChanged();
    void SetNaviSpeechMode(DWORD mode);
    static void DeleteFolderFiles(const WCHAR* pszFolder);
    void RestoreFactorySettings();
    static void ResetDeviceName();
    static void ResetTimeZone();
    void ResetSettingsRecord();

    // Row 1..20 of the list, and the date and clock texts drawn over rows 3 and 4.
    const CButtonGL& GetRow(int row) const {
        return m_btnRows[row - 1];
    }
    const WCHAR* GetDateText() const {
        return m_btnDate.GetCaption();
    }
    const WCHAR* GetClockText() const {
        return m_btnClock.GetCaption();
    }
    const CSliderGL& GetSwitch(int idControl) const;

private:
    void BuildRows(const AppConfigData& data);
    void BuildSwitches(const AppConfigData& data);
    void RefreshClockTexts();
    CSliderGL* Switch(int idControl);
    AppConfigData* Data() const;
    CStatusBarEx* StatusBar() const;
    void SaveSoon() const;

    BOOL m_bNightMode = 0;
    BOOL m_bRefreshed = 0;
    CSettingsRows m_rows;
    CButtonGL m_btnBackground;
    CButtonGL m_btnRows[kRows];
    CButtonGL m_btnDate, m_btnClock;
    CSliderGL m_sli24H, m_sliAutoAdjust, m_sliDST, m_sliAAP;
    // Shared by every instance, as the refresh of the texts is.
    static DWORD s_dwLastRefresh;
};
