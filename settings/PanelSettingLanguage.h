// The language page (6): English or Türkçe. A language other than the one in force is saved in the
// settings record after the user confirms the restart it needs; the unit then restarts in it.
#pragma once

#include "SettingsListPage.h"

class CPanelSettingLanguage : public CSettingsListPage {
public:
    enum ControlId { IDC_LANGUAGE_CONFIRM_BOX = 1130 };
    static constexpr int kEnglish = 0;
    static constexpr int kTurkish = 17;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    int GetPendingLanguage() const {
        return m_iPendingLanguage;
    }

private:
    DWORD CurrentLanguage() const;
    // Keeps the language and asks whether the unit may restart for it.
    void AskToRestartIn(int idLanguage);
    void RestartInPendingLanguage();

    int m_iPendingLanguage = kEnglish;
};
