#include "SettingsListPage.h"

void CSettingsListPage::Render() {
    if (!BeginRender())
        return;
    for (CControlGL* c : {static_cast<CControlGL*>(&m_list), static_cast<CControlGL*>(&m_btnOK),
                          static_cast<CControlGL*>(&m_btnCancel)}) {
        c->SetAlpha(m_fAlpha, FALSE);
        c->Render();
    }
    EndRender();
}
