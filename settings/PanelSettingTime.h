// The time page (8): the clock's edit. OK writes the edited time when the user changed it; Cancel,
// and every entry, drop an edit left open.
#pragma once

#include "gui/ClockGL.h"
#include "SettingsEditPage.h"

class CPanelSettingTime : public CSettingsEditPage {
public:
    enum ControlId {
        IDC_SETTING_BTN_SET_TIME = 1102,
        IDC_SETTING_BTN_CANCEL_TIME = 1106,
    };

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    CClockGL& GetClock() {
        return m_clock;
    }

private:
    CClockGL m_clock;
};
