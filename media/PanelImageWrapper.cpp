#include "PanelImageWrapper.h"

void CPanelImageWrapper::SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary) {
    m_pPanelMain = pMain;
    m_pPanelLibrary = pLibrary;
}
