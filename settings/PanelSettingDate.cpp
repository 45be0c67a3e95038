/*
 * Lets the user pick a date on a calendar and then applies it or drops it. Initialize builds the
 * frame with the OK and cancel ids and makes the calendar the page's editor. Each entry calls
 * ShowToday, so a choice left behind by a cancel does not come back. HandleControlMSG calls
 * ApplyDate for OK only, and both buttons lead back to the general settings page.
 */
#include "PanelSettingDate.h"

#include "base/ScreenMetrics.h"
#include "SettingsPageRequest.h"
#include "shell/ShellCommands.h"

BOOL CPanelSettingDate::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                   HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                   int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    const float sx = ScreenScaleX;
    // At scale 1 this is 30, and the second value handed to BuildFrame is four fifths of it, 24.
    const int caption = static_cast<int>(30.0f * sx);
    BuildFrame(IDC_SETTING_BTN_SET_DATE, IDC_SETTING_BTN_CANCEL_DATE, static_cast<int>(12.0f * sx),
               {caption, static_cast<int>(static_cast<float>(caption) * 0.8f), 0});
    // The calendar's width leaves out the menu and a margin of 20: on an 800 wide screen at scale
    // 1 that is 800 - 186 - 20 = 594.
    const int menu = static_cast<int>(186.0f * sx);
    const CalendarStyle style = {ScreenWidth - menu - 20,
                                 ScreenHeight - static_cast<int>(80.0f * ScreenScaleY),
                                 65,
                                 240,
                                 83,
                                 82,
                                 {1.0f, 1.0f, 1.0f, 1.0f},
                                 {1.0f, 1.0f, 1.0f, 1.0f}};
    m_calendar.Initialize(0, this, &style, pTexManager, pText);
    m_calendar.SetMonthAndYearExchange(TRUE);
    m_calendar.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    // No reports of its own: set so that the page hands it its touches.
    m_calendar.SetNotify(nullptr, nullptr);
    // The calendar is a member, so this pointer holds as long as the page does.
    m_pEditor = &m_calendar;
    return TRUE;
}

void CPanelSettingDate::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    m_calendar.ShowToday();
}

void CPanelSettingDate::HandleControlMSG(int idControl, int, int, LPARAM) {
    switch (idControl) {
    case IDC_SETTING_BTN_SET_DATE:
        OutputDebugString(u"APP:TEST:GUI:Settings: [CPanelSettingDate::HandleControlMSG]: "
                          u"IDC_SETTING_BTN_SET_DATE \r\n");
        m_calendar.ApplyDate();
        ReturnToGeneralSettingsPage();
        PlaySoundEffect(0);
        break;
    case IDC_SETTING_BTN_CANCEL_DATE:
        OutputDebugString(u"APP:TEST:GUI:Settings: [CPanelSettingDate::HandleControlMSG]: "
                          u"IDC_SETTING_BTN_CANCEL_DATE \r\n");
        ReturnToGeneralSettingsPage();
        PlaySoundEffect(0);
        break;
    default:
        break;
    }
}
