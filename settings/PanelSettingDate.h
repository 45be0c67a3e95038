// The date page (9): a calendar showing today on every entry; OK writes the chosen year, month and
// day to the clock, the time of day kept.
#pragma once

#include "gui/CalendarGL.h"
#include "SettingsEditPage.h"

class CPanelSettingDate : public CSettingsEditPage {
public:
    enum ControlId {
        IDC_SETTING_BTN_SET_DATE = 1101,
        IDC_SETTING_BTN_CANCEL_DATE = 1105,
    };

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    CCalendarGL& GetCalendar() {
        return m_calendar;
    }

private:
    CCalendarGL m_calendar;
};
