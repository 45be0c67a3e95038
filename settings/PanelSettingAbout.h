// The about page (11): the OS, software, MCU and hardware versions, the unit's hardware id and MAC
// address, a QR code of those facts, the update buttons that a USB drive's files show, and the hidden
// entry to the factory menu (ten quick taps over the QR code).
#pragma once

#include <string>

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "gui/QRCodeGL.h"
#include "HiddenTapCounter.h"
#include "SettingsRows.h"

class CCommander;

class CPanelSettingAbout : public CPanelGL {
public:
    enum ControlId {
        IDC_SETTING_BTN_UPDATE_OS = 1092,
        IDC_SETTING_BTN_UPDATE_MCU = 1095,
        IDC_SETTING_UPDATE_MCU_CONFIRM = 1097,
        IDC_SETTING_UPDATE_MCU_RESET = 1098,
        IDC_SETTING_BTN_SOFTWARE_VERSION = 1111,
        IDC_SETTING_BTN_FACTORY_MODE = 1112,
        IDC_SETTING_UPDATE_MCU_NO_FILE = 1197,
    };
    // Rows of the values, in order.
    enum Value { kOsVersion, kSoftwareVersion, kMcuVersion, kHardwareVersion, kHardwareId, kMac, kValues };
    static constexpr const WCHAR* kSoftwareVersionText = u"R58_V1.9.5.7";
    static constexpr const WCHAR* kHardwareVersionText = u"VLM_V1.3.0";
    static constexpr const WCHAR* kDefaultOsVersion = u"WCE6.0-R3-131231";
    // The driver's answer is at most 520 bytes; its text is read to 259 characters.
    static constexpr int kOsVersionChars = 259;
    static constexpr int kQrWidth = 360;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    // lParam is the MCU link.
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // A drive came or went: the update buttons follow what it holds.
    void OnDeviceChanged();
    void OnMACChanged();

    void BuildDeviceQRCode();
    void RequestUpdateMCU(int bUpdate);
    void OnRequestUpdateMCUSucceed();
    // The text the QR code carries.
    std::string DeviceInfoText() const;

    const WCHAR* GetValueText(Value row) const {
        return m_btnValues[row].GetCaption();
    }
    const CButtonGL& GetButton(int idControl) const;
    const CQRCodeGL& GetQRCode() const {
        return m_qrCode;
    }
    BOOL IsQRCodeBuilt() const {
        return m_bQRBuilt;
    }
    BOOL IsEngineeringMode() const {
        return m_bEngineering;
    }
    BOOL IsRequestPending() const {
        return m_bRequestPending;
    }

private:
    void ReadOemSector();
    void BuildRows();
    void BuildButton(CButtonGL* pButton, int idControl, const WCHAR* pCaption, float fromTop, BOOL bSmall);
    void SetValue(Value row, const WCHAR* pText);
    void OnHiddenTap();
    void OnMcuUpdateStatus(int status);
    CCommander* Commander() const;

    std::u16string m_strOSVersion = kDefaultOsVersion;
    std::u16string m_strMCUVersion = u"V1.0.0";
    std::u16string m_strHardwareID;
    std::u16string m_strCarPlayMAC;
    int m_iRequestedUpdate = 0;
    BOOL m_bRequestPending = 0;
    BOOL m_bQRBuilt = 0;
    BOOL m_bEngineering = 0;
    CHiddenTapCounter m_taps;

    CSettingsRows m_rows;
    CButtonGL m_btnBackground;
    CButtonGL m_btnHeaders[kValues];
    CButtonGL m_btnValues[kValues];
    CButtonGL m_btnUpdateOS, m_btnUpdateMCU, m_btnFactory;
    CButtonGL m_btnPicture;
    CButtonGL m_btnHiddenArea;
    CQRCodeGL m_qrCode;
};
