#include "PanelUpdate.h"

CPanelUpdate::CPanelUpdate() : m_hMcuAckEvent(CreateEvent(nullptr, FALSE, FALSE, u"MCU_UPDATE_ACK_EVENT")) {}

CPanelUpdate::~CPanelUpdate() {
    if (m_hMcuAckEvent)
        CloseHandle(m_hMcuAckEvent);
}

void CPanelUpdate::OnMCUUpdateAck(BYTE b) {
    if (!m_hMcuAckEvent)
        return;
    SetEventData(m_hMcuAckEvent, b);
    SetEvent(m_hMcuAckEvent);
}
