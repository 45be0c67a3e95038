/*
 * Ties one device to the controller's listeners and hands out its lingo objects. Connect must come
 * before Start, which opens the link and takes over the objects the forwarders then use.
 */
#include "projection/iap/CIapClient.h"

#include "projection/iap/CIapLink.h"

CIapClient::~CIapClient() {
    Detach();
}

void CIapClient::Connect(bool serial, IIapConnectionListener* connection, IIapBrowserListener* browser,
                         IIapPlayerListener* player, IIapDataSessionListener* dataSession,
                         IIapRemoteControlListener* remote) {
    m_connection = connection;
    m_browserListener = browser;
    m_playerListener = player;
    m_dataSession = dataSession;
    m_remote = remote;
    // A later Connect replaces the listeners, which take effect at the next Start, but keeps the
    // existing device and its transport, whatever serial says.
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
    if (!m_device ||
        !m_device->Init(m_connection, m_browserListener, m_playerListener, m_dataSession, m_remote))
        return FALSE;
    // These are plain pointers without a reference. Init has released the previous objects, so the
    // old pointers must be replaced here.
    UseLingoObjects(m_device->GetGeneral(), m_device->GetBrowser(), m_device->GetPlayer());
    return TRUE;
}

void CIapClient::UseLingoObjects(IIapGeneral* general, IIapBrowser* browser, IIapPlayer* player) {
    m_general = general;
    m_browser = browser;
    m_player = player;
}

void CIapClient::Detach() {
    UseLingoObjects(nullptr, nullptr, nullptr);
}

// Without a device this counts as disconnected.
bool CIapClient::IsDisconnected() const {
    return !m_device || m_device->IsDisconnected();
}

IIapGeneral& CIapClient::General() {
    return m_general ? *m_general : m_noGeneral;
}

IIapBrowser& CIapClient::Browser() {
    return m_browser ? *m_browser : m_noBrowser;
}

IIapPlayer& CIapClient::Player() {
    return m_player ? *m_player : m_noPlayer;
}

void CIapClient::StartIDPS() {
    General().StartIDPS();
}

void CIapClient::Close() {
    if (m_device)
        m_device->Close();
}
