#include "PanelRadioWrapper.h"

void CPanelRadioWrapper::SetPanels(CPanelGL* pMain, CPanelGL* pList) {
    m_pPanelMain = pMain;
    m_pPanelList = pList;
}

LRESULT CPanelRadioWrapper::OnRadioCommand(WPARAM wParam, LPARAM lParam) {
    NKDbgPrintfW(u"@@@OnRadioCommand %d,%d\r\n", static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}
