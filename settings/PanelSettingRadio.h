// The radio page (4) of the settings screen: the FM and AM seek quality (stop levels), their reset,
// the region (opening page 25), and the RDS, AF and TA switches; AF and TA are greyed while RDS is off.
// It acts only through radio commands and shows what the tuner's items say.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"

class CPanelSettingRadio : public CPanelGL {
public:
    enum ControlId {
        IDC_RADIO_SLI_AF = 337,
        IDC_RADIO_SLI_TA = 338,
        IDC_RADIO_BTN_PTY = 339,
        IDC_RADIO_SLI_RDS = 340,
        IDC_RADIO_341 = 341,
        IDC_RADIO_343 = 343,
        IDC_RADIO_SLI_FM_LEVEL = 359,
        IDC_RADIO_SLI_AM_LEVEL = 360,
        IDC_RADIO_BTN_RESET = 361,
        IDC_RADIO_BTN_REGION = 375,
        IDC_RADIO_SLI_AF_LEVEL = 378,
    };
    static constexpr int kSwitchOn = 10;
    static constexpr int kFMLevelZero = 23, kAMLevelZero = 45; // what the sliders' 0 sends
    static constexpr DWORD kDefaultAFStopLevel = 70;
    static constexpr int kRows = 9;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) override;

    void UpdateRegionDisplay(int iRegion);
    void UpdateRDS(int iState);

    const CSliderGL& Slider(int idControl) const;
    const WCHAR* GetRegionCaption() const {
        return m_btnRegion.GetCaption();
    }

private:
    class CAppConfig* Config() const;
    CSliderGL* SliderOf(int idControl);
    float RowY(int row) const;
    void BuildLabel(CButtonGL& label, int row, const WCHAR* pText, BOOL bHeading);
    void BuildSwitch(CSliderGL& slider, int row, int idControl, BOOL bOn);
    void BuildLevel(CSliderGL& slider, int row, int idControl);
    void UpdateFMStopLevel(int iLevel);
    void UpdateAMStopLevel(int iLevel);

    CButtonGL m_btnLabels[kRows];
    CButtonGL m_btnReset, m_btnRegion;
    CSliderGL m_sliFM, m_sliAM, m_sliRDS, m_sliAF, m_sliTA;
};
