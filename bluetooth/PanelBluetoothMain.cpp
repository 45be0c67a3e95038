#include "PanelBluetoothMain.h"

#include "shell/ShellCommands.h"

void CPanelBluetoothMain::OnIniStatus(BOOL bSucc) {
    m_bModuleReady = bSucc;
    m_dwModuleReadyTick = GetTickCount();
}

void CPanelBluetoothMain::ClearDeviceList() {
    m_paired.clear();
    m_found.clear();
    m_bDeviceConnected = 0;
}

void CPanelBluetoothMain::OnPhonebookLoaded(int count) {
    if (count < 0)
        return;
    m_nPhonebookState = count > 0 || m_bStoredPhonebook ? 2 : 0;
}

void CPanelBluetoothMain::RequestPhonebookReload() {
    SendBluetoothCommand(14, 0);
    m_nPhonebookState = 1;
    m_bDownloadRequested = 1;
}
