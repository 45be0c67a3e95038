// The radio region page (25): the fourteen regions in a list over OK and Cancel. The choice is stored
// and sent to the tuner; the combined Europe and Eastern Europe choice (4, or 15 for its Eastern plan)
// tunes with one plan or the other.
#pragma once

#include "SettingsListPage.h"

class CPanelSettingRadioRegion : public CSettingsListPage {
public:
    enum ControlId { IDC_REGION_LIST = 1525 };
    static constexpr int kRegions = 14;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) override;

    void SetRadioRegion(int iRegion);
    int GetPendingRegion() const {
        return m_iPending;
    }
    const CListBoxGL& List() const {
        return m_list;
    }

    // A region's caption ("Europe", "Europe & Eastern Europe" with и for a unit in Russian); false for a
    // region the table does not hold.
    static bool Caption(int iRegion, DWORD idLanguage, WCHAR* pText, size_t cch);
    // What the tuner is told: the combined choice is Europe (4) or Eastern Europe (15).
    static int McuRegion(int iRegion);

private:
    void BackToRadioPage();

    int m_iPending = -1;
};
