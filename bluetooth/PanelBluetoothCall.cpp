#include "PanelBluetoothCall.h"

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "shell/PageRequests.h"

void CPanelBluetoothCall::SetCallCount(DWORD count) {
    m_dwCallCount = count;
    if (count != 0)
        return;
    m_slots[0] = {0, 5, {}, {}};
    m_slots[1] = {1, 5, {}, {}};
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    if (config && config->GetData().idCurPanel == static_cast<DWORD>(GetID()) && m_idPrevPanel)
        SwitchPage(static_cast<int>(m_idPrevPanel >> 16), static_cast<int>(m_idPrevPanel & 0xffff), 0,
                   m_iPrevPanelParam, nullptr, 0);
}

void CPanelBluetoothCall::UpdateCallInfo(const BtCallRecord& record) {
    m_slots[record.index == 0 ? 0 : 1] = record;
}
