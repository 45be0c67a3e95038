// The programme-type page (15) of the radio settings: the 32 RDS programme types over OK and Cancel;
// the type chosen goes to the tuner and is not stored.
#pragma once

#include "SettingsListPage.h"

class CPanelSettingRadioPTY : public CSettingsListPage {
public:
    enum ControlId { IDC_PTY_BTN_OK = 20, IDC_PTY_BTN_CANCEL = 21, IDC_PTY_LIST = 324 };
    static constexpr int kTypes = 32;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) override;

    const CListBoxGL& List() const {
        return m_list;
    }

private:
    void Choose(int iType);
};
