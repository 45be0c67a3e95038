// The display page (3): the gamma curve and the backlight levels by day and by night, and a reset to
// the default values. The gamma reaches the display driver as its ramp escape; which backlight level
// is live follows the headlight (night) state the container hands down.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "SettingsRows.h"

struct AppConfigData;

class CPanelSettingDisplay : public CPanelGL {
public:
    enum ControlId {
        IDC_SETTING_SLI_GAMMA = 1145,
        IDC_SETTING_BTN_DISPLAY_DEFAULT = 1146,
        IDC_SETTING_SLI_DAY_BRIGHTNESS = 1159,
        IDC_SETTING_SLI_NIGHT_BRIGHTNESS = 1160,
    };
    static constexpr int kDefaultGamma = 130;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnMCUCmd(WPARAM, LPARAM) override {}
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // The headlight (night) state: it decides which level a slider applies; nothing is applied now.
    void SetHeadlight(BOOL bNight) {
        m_bNightMode = bNight;
    }
    // The backlight level changed elsewhere (keys, MCU): the sliders follow.
    void UpdateBrightness() {
        UpdateBrightnessSliders();
    }
    void UpdateBrightnessSliders();

    void ApplyGammaRamp(double gamma);
    void SetGamma(double gamma);
    void SetLcdDayModeBrightness(unsigned level);
    void SetLcdNightModeBrightness(unsigned level);

    BOOL IsNightMode() const {
        return m_bNightMode;
    }
    const CSliderGL& GetSlider(int idControl) const;

private:
    CSliderGL* Slider(int idControl);
    void BuildSlider(CSliderGL* pSlider, int idControl, float fromTop, BOOL bThumbOnly);
    void BuildLabel(int index, const WCHAR* pCaption, int idIcon, float fromTop);
    AppConfigData* Data() const;

    BOOL m_bNightMode = 0;
    CSettingsRows m_rows;
    CButtonGL m_btnBackground;
    CButtonGL m_btnScreenHeader, m_btnDefaultHeader, m_btnReset;
    CButtonGL m_btnLabels[3];
    CImageGL m_imgIcons[3];
    CSliderGL m_sliGamma, m_sliDay, m_sliNight;
};
