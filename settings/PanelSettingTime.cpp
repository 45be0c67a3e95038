#include "PanelSettingTime.h"

#include "base/ScreenMetrics.h"
#include "SettingsPageRequest.h"
#include "shell/ShellCommands.h"

namespace {

// The default skin's face (400 px, the idle clock's) would cover the field buttons at full size; this
// keeps it between them and the top of the screen.
constexpr float kFaceScale = 0.7f;

} // namespace

BOOL CPanelSettingTime::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                   HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                   int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    BuildFrame(IDC_SETTING_BTN_SET_TIME, IDC_SETTING_BTN_CANCEL_TIME, 12, {28, 28, 22});
    const float sx = ScreenScaleX, sy = ScreenScaleY;
    const ClockStyle style = {static_cast<int>(static_cast<float>(ScreenWidth) - 260.0f * sx),
                              static_cast<int>(static_cast<float>(ScreenHeight) - 20.0f * sy),
                              0,
                              91,
                              92,
                              93,
                              94,
                              606,
                              607,
                              83,
                              82,
                              {1.0f, 1.0f, 1.0f, 1.0f},
                              {1.0f, 1.0f, 1.0f, 1.0f},
                              kFaceScale};
    m_clock.Initialize(0, this, &style, pTexManager, pText);
    m_clock.SetPos(0.0f, 80.0f * sy, 0.0f, FALSE);
    // No reports of its own: set so that the page hands it its touches.
    m_clock.SetNotify(nullptr, nullptr);
    m_pEditor = &m_clock;
    return TRUE;
}

void CPanelSettingTime::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    // An edit left open when the page was last left is stale now: a later tap must not write it.
    m_clock.CancelEdit();
}

void CPanelSettingTime::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    m_clock.ApplyTime();
}

void CPanelSettingTime::HandleControlMSG(int idControl, int, int, LPARAM) {
    switch (idControl) {
    case IDC_SETTING_BTN_SET_TIME:
        OutputDebugString(u"APP:TEST:GUI:Settings: [CPanelSettingTime::HandleControlMSG]: "
                          u"IDC_SETTING_BTN_SET_TIME \r\n");
        m_clock.ApplyTime();
        ReturnToGeneralSettingsPage();
        PlaySoundEffect(0);
        break;
    case IDC_SETTING_BTN_CANCEL_TIME:
        OutputDebugString(u"APP:TEST:GUI:Settings: [CPanelSettingTime::HandleControlMSG]: "
                          u"IDC_SETTING_BTN_CANCEL_TIME \r\n");
        m_clock.CancelEdit();
        ReturnToGeneralSettingsPage();
        PlaySoundEffect(0);
        break;
    default:
        break;
    }
}
