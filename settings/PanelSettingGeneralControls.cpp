// The general page's row actions and dialog answers.
#include "PanelSettingGeneral.h"

#include "base/AppConfig.h"
#include "base/ShellFlags.h"
#include "home/PanelFade.h"
#include "home/StatusBarEx.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

constexpr int kSettingsClass = 10;
constexpr int kPowerStateSoftReset = 2;
// Page numbers within kSettingsClass for SwitchPage, not control ids. The answer to the PIN pad
// leads to kAdvancedPage, the other four open straight from their rows.
enum Page { kLanguagePage = 6, kTimePage = 8, kDatePage = 9, kAdvancedPage = 13, kTimeZonePage = 14 };

void OpenPage(int page) {
    SwitchPage(kSettingsClass, -1, 1, page, nullptr, 0);
}

void LogControl(const WCHAR* name) {
    NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingGeneral::HandleControlMSG]: %s: \r\n", name);
}

// Cycles 0, 1, 2 and back to 0. A stored value outside that range is treated like 0 and gives 1,
// so a record holding 7 moves to 1 and rejoins the cycle.
DWORD NextSpeechMode(DWORD mode) {
    switch (mode) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 0;
    default:
        return 1;
    }
}

} // namespace

// Takes both the row actions and the answers of the dialogs those rows open, which come back here
// under ids of their own. A case that ends in break goes on to the save and the sound at the
// bottom, even when a dialog was declined. The record may be null, so each use of it is guarded
// while the rest of the action still runs.
void CPanelSettingGeneral::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) {
    AppConfigData* data = Data();
    const BOOL on = wPara != 0;
    switch (idControl) {
    case IDC_SETTING_SLI_TIME_AUTOADJUST_DLST:
        LogControl(u"IDC_SETTING_SLI_TIME_AUTOADJUST_DLST");
        if (data)
            data->bDSTAutoAdjust = on;
        // OnDSTChanged gets no argument, so the new flag has to be in the record before this call.
        OnDSTChanged();
        break;
    case IDC_SETTING_BTN_LANGUAGE:
        LogControl(u"IDC_SETTING_BTN_LANGUAGE");
        OpenPage(kLanguagePage);
        break;
    case IDC_SETTING_SLI_TIME_AUTOADJUST:
        LogControl(u"IDC_SETTING_SLI_TIME_AUTOADJUST");
        if (data)
            data->bTimeAutoAdjust = on;
        // The next valid GPS time sets the clock again.
        if (on && g_pGUI)
            g_pGUI->ResetGpsTimeSync();
        break;
    case IDC_SETTING_SLI_TIME_24HMODE:
        LogControl(u"IDC_SETTING_SLI_TIME_24HMODE");
        if (data) {
            // The record keeps 2 for on and 1 for off, never 0 from here. The status bar gets the
            // same number at once, so its clock does not wait for the save.
            data->idTimeMode = on ? 2 : 1;
            if (CStatusBarEx* bar = StatusBar())
                bar->SetTimeMode(static_cast<int>(data->idTimeMode));
        }
        break;
    case IDC_SETTING_BTN_NAVI_PATH:
        LogControl(u"IDC_SETTING_BTN_NAVI_PATH");
        // Only opens the file chooser. The chosen path arrives later as
        // IDC_PANEL_EXPLORER_NAVI_PATH, with the text pointer in lpPara.
        ShowExplorerPanel(IDC_PANEL_EXPLORER_NAVI_PATH, CPanelFade::ToPanel, this, GetResString(14, -1),
                          u"\\", u"EXE");
        break;
    case IDC_PANEL_EXPLORER_NAVI_PATH: {
        const auto* path = reinterpret_cast<const WCHAR*>(lpPara);
        if (!path)
            break;
        NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingGeneral::HandleControlMSG]: "
                     u"IDC_PANEL_EXPLORER+IDC_SETTING_BTN_NAVI_PATH: lpPara=%s\r\n",
                     path);
        if (data)
            data->strNaviPath = path;
        // The array counts from 0, so index 11 is row 12 in the numbering of GetRow.
        m_btnRows[11].SetCaption(path, TRUE);
        // The launcher copies the text during the send.
        if (g_hUIWnd)
            SendMessage(g_hUIWnd, WM_MSG_SET_APP_TEXT, 0, reinterpret_cast<LPARAM>(path));
        break;
    }
    case IDC_SETTING_BTN_NAVI_SPEECH:
        LogControl(u"IDC_SETTING_BTN_NAVI_SPEECH");
        // Without a record the mode counts as 0, so the press asks for mode 1.
        SetNaviSpeechMode(NextSpeechMode(data ? data->idNaviSpeechConfig : 0));
        break;
    case IDC_SETTING_BTN_SET_DATE:
        LogControl(u"IDC_SETTING_BTN_SET_DATE");
        OpenPage(kDatePage);
        break;
    case IDC_SETTING_BTN_SET_TIME:
        LogControl(u"IDC_SETTING_BTN_SET_TIME");
        OpenPage(kTimePage);
        break;
    case IDC_SETTING_BTN_TIME_ZONE:
        LogControl(u"IDC_SETTING_BTN_TIME_ZONE");
        OpenPage(kTimeZonePage);
        break;
    case IDC_SETTING_BTN_FACTORY:
        LogControl(u"IDC_SETTING_BTN_FACTORY");
        // Nothing is reset yet. The box carries the restore id, and its answer comes back as the
        // next case.
        ShowMessageBox(g_hUIWnd, IDC_SETTING_RESTORE_FACTORY_SETTINGS, CPanelFade::ToPanel, this, 0,
                       GetResString(241, -1), GetResString(215, -1), 0, TRUE, static_cast<DWORD>(-1));
        break;
    case IDC_SETTING_RESTORE_FACTORY_SETTINGS:
        LogControl(u"IDC_SETTING_RESTORE_FACTORY_SETTINGS");
        if (wMsg == 1) {
            NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingGeneral::HandleControlMSG]: ----confirm to "
                         u"reset-----\r\n");
            // This blocks the caller for at least 700 ms, the sum of its three sleeps. It finishes
            // before the power messages are posted, so the restart finds the record already reset.
            RestoreFactorySettings();
            if (g_hUIWnd) {
                // Both messages are posted, so the handler does not wait for them, and the
                // preparing one must be queued first.
                PostMessage(g_hUIWnd, WM_MSG_SYSTEM_PRE_POWER_STATE, kPowerStateSoftReset, 0);
                PostMessage(g_hUIWnd, WM_MSG_SYSTEM_POWER_STATE, kPowerStateSoftReset, 0);
            }
        }
        break;
    case IDC_SETTING_BTN_ADVANCED_SETTINGS:
        LogControl(u"IDC_SETTING_BTN_ADVANCED_SETTINGS");
        ShowPasswordBox(g_hUIWnd, IDC_SETTING_BTN_ADVANCE, CPanelFade::ToPanel, this, 0,
                        GetResString(276, -1), GetResString(266, -1), 0, FALSE, static_cast<DWORD>(-1));
        break;
    case IDC_SETTING_BTN_ADVANCE:
        LogControl(u"IDC_SETTING_BTN_ADVANCE");
        if (wMsg == 1)
            OpenPage(kAdvancedPage);
        break;
    case IDC_SETTING_SLI_AAP_AUTOLAUNCH:
        NKDbgPrintfW(u"APP:MSG:GUI:Settings: IDC_SETTING_SLI_AAP_AUTOLAUNCH: %d\r\n", wPara);
        if (data)
            data->bAAPAutoLaunch = on;
        // The switch takes effect through this call and the message below even when there is no
        // record to keep it in.
        SetAndroidAutoAutoStart(on);
        if (g_hUIWnd)
            PostMessage(g_hUIWnd, WM_MSG_ANDROID_AUTO_AUTOSTART, static_cast<WPARAM>(on), 0);
        break;
    default:
        // An id the page does not know neither saves nor makes a sound.
        return;
    }
    SaveSoon();
    PlaySoundEffect(0);
}
