#include "PanelMediaWrapper.h"

void CPanelMediaWrapper::SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary, CPanelGL* pDevice) {
    m_pPanelMain = pMain;
    m_pPanelLibrary = pLibrary;
    m_pPanelDevice = pDevice;
}
