// The advanced page (13), behind the PIN pad: driving position, the MCU's handbrake-test and
// illumination switches, the LED colour, brightness and animation through the shared LED object, a lock
// that re-arms the PIN pad, and the steering-wheel key data kept in step with the MCU.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "settings/SteerWheelKeyData.h"

class CLED;
class CCommander;

// Page object holding its controls by value, so they live exactly as long as the panel. The LED
// object is the exception: it is reached through a pointer handed in by SetLED. User changes enter
// through HandleControlMSG, and MCU state enters through OnMCUCmd.
class CPanelSettingAdvanced : public CPanelGL {
public:
    enum ControlId {
        IDC_SETTING_SLI_HANDBRAKE = 1078,
        IDC_SETTING_SLI_ILLUMINATION = 1079,
        IDC_SETTING_BTN_DRIVE_TYPE = 1109,
        // The presets take consecutive ids, so id minus 1148 is the preset index: 1150 is preset
        // 2. Id 1155 is the hue slider, so an eighth preset would collide with it.
        IDC_SETTING_BTN_LED_PRESET = 1148, // .. 1153
        IDC_SETTING_SLI_LED_HUE = 1155,
        IDC_SETTING_SLI_LED_DAY = 1156,
        IDC_SETTING_SLI_LED_NIGHT = 1157,
        IDC_SETTING_SLI_LED_ANIM = 1158,
        IDC_SETTING_BTN_BACK = 1178,
        IDC_SETTING_BTN_LOCK = 1179,
    };
    static constexpr int kLedPresets = 6;
    static constexpr UINT_PTR kStwTimerId = 140;
    static constexpr UINT kStwTimerMs = 200;
    // One hue per preset button. Only declared here; the definition must keep the same order as
    // the buttons.
    static const int kPresetHues[kLedPresets];

    CPanelSettingAdvanced();
    ~CPanelSettingAdvanced() override;

    void Render() override;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    // Stores the address only and moves no slider. The object must outlive its use by this page.
    void SetLED(CLED* pLED) {
        m_pLED = pLED;
    }
    void OnCameraTypeChange(int type);
    // The LED values changed elsewhere: the brightness sliders follow.
    void UpdateLedSettings();
    void OnHeadlightOn(BOOL bNightMode);

    void SetLedHue(float hue, BOOL bNight);
    void SetLedDayModeBrightness(int percent);
    void SetLedNightModeBrightness(int percent);
    void SetLedAnimEffect(BOOL bOn);
    void SetLock(BOOL bLock);
    // Static because a Win32 timer callback receives only the window, message, timer id and tick
    // count, with no object pointer.
    static void CALLBACK OnTimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

    BOOL IsLocked() const {
        return m_bLock;
    }
    BOOL IsNightMode() const {
        return m_bNightMode;
    }
    CSliderGL& Control(int idControl);
    // The first of the nine rows is the drive type row; reordering m_btnRows would break this.
    CButtonGL& GetDriveRow() {
        return m_btnRows[0];
    }
    // No range check: k must be 0 to kLedPresets - 1.
    CButtonGL& GetPreset(int k) {
        return m_btnPresets[k];
    }
    const WCHAR* GetDriveText() const {
        return m_btnDriveValue.GetCaption();
    }
    CSteerWheelKeyData& SteerWheel() {
        return m_stw;
    }

private:
    BOOL LedMissing() const;
    CCommander* Sender() const;
    void ShowDriveType();
    void BuildRows();
    void BuildLedRows();
    void SetPresetHighlight(int chosen);
    void OnFullState(CCommander* pItems);
    void OnItem(int item, BYTE value);
    void ArmQuery();

    // Null until SetLED is called.
    CLED* m_pLED = nullptr;
    BOOL m_bNightMode = 0;
    BOOL m_bLock = 0;
    int m_iPageHeight = 0;
    CButtonGL m_btnBackground;
    CButtonGL m_btnBack;
    CImageGL m_icoLocked, m_icoUnlocked;
    CButtonGL m_btnLock;
    CButtonGL m_btnRows[9];
    CButtonGL m_btnDriveValue;
    CSliderGL m_sliHandbrake, m_sliIllumination;
    CButtonGL m_btnPresets[kLedPresets];
    CImageGL m_icoHue, m_icoDay, m_icoNight;
    CImageGL m_imgHueStrip, m_imgDayStrip, m_imgNightStrip;
    CSliderGL m_sliHue, m_sliDay, m_sliNight, m_sliAnim;
    CSteerWheelKeyData m_stw;
};
