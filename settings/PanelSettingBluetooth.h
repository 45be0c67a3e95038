// The Bluetooth page of the settings screen: the power switch, the auto-connect, auto-answer and
// contact auto-download switches, the device name (through the keyboard panel) and the module version.
// Switches write the settings record and go to the Bluetooth controller, which reports the module's
// state back through the settings container.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"

class CPanelSettingBluetooth : public CPanelGL {
public:
    enum ControlId {
        IDC_BT_SLI_AUTO_DOWNLOAD_PB = 561,
        IDC_BT_SLI_AUTO_ANSWER = 564,
        IDC_BT_SLI_POWER = 586,
        IDC_BT_BTN_SET_DEVICE_NAME = 587,
        IDC_BT_SLI_AUTO_CONNECT = 594,
        IDC_KEYBOARD_DEVICE_NAME = 5587,
    };
    static constexpr int kSwitchOn = 10;
    static constexpr int kMaxNameLength = 14;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnPhoneCallState(int state, int value) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    void OnCarPlayMsg(WPARAM type, LPARAM value);
    void UpdatePowerSwitchState(int value);
    // Type 1 power state, 2 switch flags (bit 0 auto connect, 1 auto answer, 2 contact download),
    // 3 version text, 4 name text.
    void OnBluetoothNotify(WPARAM type, LPARAM value);
    void ShowSettingRows(BOOL bShow);

    BOOL IsPowerOn() const {
        return m_bPowerOn;
    }
    BOOL IsRowsShown() const {
        return m_bRowsShown;
    }
    BOOL IsPowerTarget() const {
        return m_bPowerTarget;
    }
    const CSliderGL& GetSwitch(int idControl) const;
    const WCHAR* GetNameText() const {
        return m_btnNameValue.GetCaption();
    }
    const WCHAR* GetVersionText() const {
        return m_btnVersionValue.GetCaption();
    }

private:
    CSliderGL* Switch(int idControl);
    void BuildRow(CButtonGL* pLabel, int row, int idLabelText, int idControl, int idDownTexture);
    void BuildSwitch(CSliderGL* pSwitch, int row, int idControl, BOOL bOn);
    void SetValueText(CButtonGL* pValue, const WCHAR* pText);
    void BuildValue(CButtonGL* pValue, int row);
    void UpdatePowerSwitch();
    void OnSwitch(int idControl, BOOL v);
    float RowY(int row) const;
    CTextureGL* Texture(int id) const;

    BOOL m_bPowerOn = 0;
    BOOL m_bPowerTarget = 0;
    BOOL m_bOpenDevicesOnPowerOn = 0;
    BOOL m_bRowsShown = 0;
    BOOL m_bCarPlaySession = 0;
    BOOL m_bCallActive = 0;
    float m_fSpinnerAngle = 0.0f;

    CButtonGL m_btnBackground;
    CButtonGL m_btnRows[6];
    CSliderGL m_sliPower, m_sliAutoConnect, m_sliAutoAnswer, m_sliAutoDownload;
    CButtonGL m_btnNameValue, m_btnVersionValue;
    CImageGL m_imgSpinner;
};
