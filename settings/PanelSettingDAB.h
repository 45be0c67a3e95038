// The DAB options as three switches: service linking, L-band and announcements. The settings
// container constructs it but never builds it as a page; when the DAB service reports ready it only
// puts the switches where the options stand.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"

class CPanelSettingDAB : public CPanelGL {
public:
    enum ControlId { IDC_DAB_SLI_TA = 436, IDC_DAB_SLI_LBAND = 437, IDC_DAB_SLI_SERVICE_LINK = 438 };
    static constexpr int kSwitchOn = 10;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) override;
    // WM_MSG_DAB_SERVICE_READY's wParam (ready) and lParam.
    void OnDabServiceStartReady(WPARAM wParam, LPARAM lParam);

    const CSliderGL& Switch(int idControl) const;

private:
    CSliderGL* SwitchOf(int idControl);

    CButtonGL m_btnCaptions[3];
    CSliderGL m_sliServiceLink, m_sliLBand, m_sliTA;
};
