/*
 * Lists the languages and turns a choice into a restart of the unit. Entering the page selects the
 * row of the language in the settings record. The OK button or a second press on a selected row
 * passes a different language to AskToRestartIn, which keeps it in m_iPendingLanguage and opens a
 * question box. The answer returns through HandleControlMSG, and only a yes writes the record and
 * posts the restart. Until then the record still holds the old language, so leaving the page at
 * any earlier point changes nothing.
 */
#include "PanelSettingLanguage.h"

#include "base/AppConfig.h"
#include "gui/ControlNotifyCode.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "SettingsPageRequest.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"

namespace {

constexpr int kSelectedRowTexture = 242;
constexpr int kTextTitle = 160;   // "Language"
constexpr int kTextMessage = 215; // "Reset to take effect."
constexpr WPARAM kSoftReset = 2;
constexpr int kYes = 1;

struct Language {
    const WCHAR* caption; // in its own language, the same in every interface language
    int id;
};
// Rows appear in this order, and Initialize adds one for each entry. The ids are what the record
// stores, so they need not be consecutive but must stay the same once saved.
constexpr Language kLanguages[] = {{u"English", CPanelSettingLanguage::kEnglish},
                                   {u"Türkçe", CPanelSettingLanguage::kTurkish}};

} // namespace

BOOL CPanelSettingLanguage::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                       CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                       HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    BuildRowImages();
    const float sx = m_layout.sx;
    // Sizes are design pixels times the horizontal scale, cut to whole pixels. With sx at 1.28 the
    // width is 610 * 1.28 = 780.8, which becomes 780.
    ListBoxStyle style = BaseListStyle(kSelectedRowTexture, static_cast<int>(610.0f * sx));
    style.idScrollTrack = style.idScrollFill = 60;
    style.idScrollThumb = 276;
    style.idPadButtonUp = 66;
    style.idPadButtonDown = 241;
    style.fScrollBarX = -8.0f;
    style.bNoScrollBar = 0;
    style.bNoBackground = 0;
    BuildList(style);
    // The cast to int and back keeps the text on whole pixels: at a scale of 1.28, 34 gives 43 and
    // 24 gives 30.
    const auto captionX = static_cast<float>(static_cast<int>(34.0f * sx));
    const auto margin = static_cast<float>(static_cast<int>(24.0f * sx));
    for (const Language& language : kLanguages)
        AddRow(language.caption, nullptr, language.id, captionX, margin);
    BuildButtons(static_cast<int>(80.0f * sx));
    return TRUE;
}

// The record is reached through the texture manager. If either link is absent the answer is
// English, so callers need no null check.
DWORD CPanelSettingLanguage::CurrentLanguage() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? config->GetData().idLanguage : kEnglish;
}

// The selection is set from the record at each entry, so a row that was picked and then abandoned
// does not stay selected on the next visit.
void CPanelSettingLanguage::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    // A language number that has no row selects none.
    const int row = m_list.GetIndexById(static_cast<int>(CurrentLanguage()));
    if (row >= 0)
        m_list.SelectItem(row, 0, FALSE);
    else
        m_list.ClearSelection();
}

void CPanelSettingLanguage::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
}

void CPanelSettingLanguage::HandleControlMSG(int idControl, int wMsg, int, LPARAM lpPara) {
    switch (idControl) {
    case IDC_LIST_PAGE_BTN_OK: {
        const int chosen = m_list.GetSelectedItemId();
        // The id counts only if a row is selected, which is not so when the stored language has no
        // row. No selection and an unchanged language both mean there is nothing to restart for.
        if (!m_list.GetSelectedItem() || static_cast<DWORD>(chosen) == CurrentLanguage())
            ReturnToGeneralSettingsPage();
        else
            AskToRestartIn(chosen);
        PlaySoundEffect(0);
        break;
    }
    case IDC_LIST_PAGE_BTN_CANCEL:
        ReturnToGeneralSettingsPage();
        PlaySoundEffect(0);
        break;
    case IDC_LIST_PAGE_LIST:
        if (wMsg == NOTIFY_CLICK) {
            PlaySoundEffect(0);
        } else if (wMsg == NOTIFY_RESELECT && lpPara) {
            // For a reselect lpPara points to the id of the row, which is read here during the
            // call. Pressing the language already in force only makes the sound.
            const int chosen = *reinterpret_cast<const int32_t*>(lpPara);
            if (static_cast<DWORD>(chosen) != CurrentLanguage())
                AskToRestartIn(chosen);
            PlaySoundEffect(0);
        }
        break;
    case IDC_LANGUAGE_CONFIRM_BOX:
        if (wMsg == kYes)
            RestartInPendingLanguage();
        PlaySoundEffect(0);
        break;
    default:
        break;
    }
}

void CPanelSettingLanguage::AskToRestartIn(int idLanguage) {
    // The answer of the box carries no language, so the choice has to be kept here until
    // RestartInPendingLanguage reads it.
    m_iPendingLanguage = idLanguage;
    ShowMessageBox(m_hWnd, IDC_LANGUAGE_CONFIRM_BOX, CPanelFade::ToPanel, this, 0,
                   GetResString(kTextTitle, -1), GetResString(kTextMessage, -1), 0, TRUE,
                   static_cast<DWORD>(-1));
}

void CPanelSettingLanguage::RestartInPendingLanguage() {
    // The record must hold the new language before the messages go out, because the save belongs
    // to the restart they start.
    if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
        config->GetData().idLanguage = static_cast<DWORD>(m_iPendingLanguage);
    OutputDebugString(u"APP:TEST:GUI:Settings: [CPanelSettingLanguage::HandleControlMSG]: language changed, "
                      u"soft reset \r\n");
    // The controller saves the record and restarts the shell, which then starts in the language.
    PostMessage(m_hWnd, WM_MSG_SYSTEM_PRE_POWER_STATE, kSoftReset, 0);
    PostMessage(m_hWnd, WM_MSG_SYSTEM_POWER_STATE, kSoftReset, 0);
}
