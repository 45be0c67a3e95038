#include "PanelBluetoothWrapper.h"

void CPanelBluetoothWrapper::SetPanels(CPanelGL* pMain, CPanelGL* pCall, CPanelGL* pA2dp) {
    m_pPanelMain = pMain;
    m_pPanelCall = pCall;
    m_pPanelA2dp = pA2dp;
}

void CPanelBluetoothWrapper::OnBluetoothEvent(WPARAM, BtAdapterEvent* pEvent) {
    if (!pEvent)
        return;
    DispatchEvent(*pEvent);
    DeleteBtAdapterEvent(pEvent);
}
