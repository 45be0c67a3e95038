#include "projection/iap/CIapClient.h"

#include "projection/iap/CIapLink.h"

CIapClient::~CIapClient() {
    Detach();
}

void CIapClient::Connect(bool serial, IIapConnectionListener* connection) {
    m_connection = connection;
    if (m_device)
        return;
    m_device = CIapDevice::Create();
    m_device->SetAuthChipBus(u"I2C1:", 0x23, 0x22, 100000);
    if (serial)
        m_device->SetSerialTransport(u"COM1:", 19200, 8, 0, 0);
    else
        m_device->SetLngTransport(u"LNG1:");
}

BOOL CIapClient::Start() {
    if (!m_device || !m_device->Init(m_connection))
        return FALSE;
    m_general = m_device->GetGeneral();
    return TRUE;
}

void CIapClient::Detach() {
    m_general = nullptr;
}

bool CIapClient::IsDisconnected() const {
    return !m_device || m_device->IsDisconnected();
}

IIapGeneral& CIapClient::General() {
    return m_general ? static_cast<IIapGeneral&>(*m_general) : m_noGeneral;
}

void CIapClient::StartIDPS() {
    General().StartIDPS();
}

void CIapClient::Close() {
    if (m_device)
        m_device->Close();
}
