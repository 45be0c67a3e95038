#include "PaneliPodWrapper.h"

void CPaneliPodWrapper::SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary) {
    m_pPanelMain = pMain;
    m_pPanelLibrary = pLibrary;
}
