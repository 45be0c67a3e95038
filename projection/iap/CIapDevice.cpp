/*
 * Owns the lingo objects of an iPod session and builds them anew on each Init. The bus and
 * transport setters only store values, so they must be called before Init, which waits for the old
 * link to end, opens the new one and then creates the objects that register with it.
 */
#include "projection/iap/CIapDevice.h"

#include <cstdio>

#include "projection/iap/CIapAuthChip.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/CIapLngChannel.h"
#include "projection/iap/CIapSerialPort.h"
#include "projection/iap/CIapSerialTransport.h"
#include "projection/iap/CIapStreamTransport.h"
#include "projection/iap/CiPodAudioBridge.h"

// The caller has to take the new object into an IapRef, as CIapClient::Connect does.
CIapDevice* CIapDevice::Create() {
    return new CIapDevice;
}

CIapDevice::~CIapDevice() {
    ForgetLingoObjects();
}

void CIapDevice::ForgetLingoObjects() {
    m_browser.Reset();
    m_general.Reset();
    ReleasePlayObjects();
}

void CIapDevice::SetAuthChipBus(const std::u16string& device, WORD readAddress, WORD writeAddress,
                                DWORD speed) {
    m_busDevice = device;
    m_busRead = readAddress;
    m_busWrite = writeAddress;
    m_busSpeed = speed;
}

void CIapDevice::SetLngTransport(const std::u16string& device) {
    m_mode = kLng;
    m_portName = device;
}

void CIapDevice::SetSerialTransport(const std::u16string& port, DWORD baud, DWORD dataBits, DWORD stopBits,
                                    DWORD parity) {
    m_mode = kSerial;
    m_portName = port;
    m_baud = baud;
    m_dataBits = dataBits;
    m_stopBits = stopBits;
    m_parity = parity;
}

BOOL CIapDevice::Init(IIapConnectionListener* connection, IIapBrowserListener* browser,
                      IIapPlayerListener* player, IIapDataSessionListener* dataSession,
                      IIapRemoteControlListener* remote) {
    while (CIapLink::IsReceiving()) {
        MSG msg;
        // Peeking lets messages sent from other threads be delivered to this one. Without it, a
        // receive thread waiting in a listener's sent message and this loop could wait for each
        // other forever.
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(10);
    }
    // The ended link still holds the old transport, which keeps the device open for itself.
    if (IapRef<CIapLink> old = CIapLink::GetCurrent())
        old->Close();
    CIapLink::ForgetCurrent();
    if (!Open())
        return FALSE;
    // Must come before the new objects are made: the destructors of the old ones clear the
    // registry of the current link, which is already the new one, and would wipe out fresh
    // registrations.
    ForgetLingoObjects();
    SetPlayListeners(player, dataSession, remote);
    CIapAuthChip::Instance().SetChannel(CIapI2CChannel::Open(m_busDevice, m_busRead, m_busWrite, m_busSpeed));
    MakeDataSession();
    m_general = new CIapGeneral(m_mode);
    if (connection)
        m_general->AddConnectionListener(connection);
    m_browser = new CIapBrowser;
    m_browser->SetListener(browser);
    MakePlayObjects();
    std::printf("iAP_lib version 1.10\n");
    std::fflush(stdout);
    return TRUE;
}

// Returns an empty reference when no transport was set or the open fails; Init then returns FALSE
// and keeps the old lingo objects.
IapRef<CIapTransport> CIapDevice::OpenTransport() {
    if (m_mode == kLng) {
        IapRef<CIapLngDevice> device(new CIapLngDevice(m_portName, this));
        IapRef<CIapLngChannel> channel(new CIapLngChannel(device));
        if (!channel->Open())
            return {};
        return IapRef<CIapTransport>(new CIapStreamTransport(channel));
    }
    if (m_mode == kSerial) {
        IapRef<CIapSerialPort> port(new CIapSerialPort(m_portName, m_baud, m_dataBits, m_stopBits, m_parity));
        if (!port->Open())
            return {};
        return IapRef<CIapTransport>(new CIapSerialTransport(port));
    }
    return {};
}

bool CIapDevice::Open() {
    IapRef<CIapTransport> transport = OpenTransport();
    if (!transport)
        return false;
    // Reset before the link starts, so that a disconnect reported while it runs is not
    // overwritten.
    m_disconnected = false;
    IapRef<CIapLink> link(new CIapLink(IapRef<CIapHandlerRegistry>(new CIapHandlerRegistry)));
    link->SetTransport(transport);
    return CIapLink::Start(link);
}

void CIapDevice::Close() {
    if (m_player) {
        // The listener is removed first, so it hears nothing of the pause. The pause itself has to
        // precede the close, while there is still a link to send on.
        m_player->SetListener(nullptr);
        m_player->Pause();
    }
    if (IapRef<CIapLink> link = CIapLink::GetCurrent())
        link->Close();
}

// Only marks the loss and, for the LNG transport, stops the audio bridge. The lingo objects stay
// until the next Init or the destructor.
void CIapDevice::OnDisconnect() {
    m_disconnected = true;
    if (m_mode == kLng)
        CiPodAudioBridge::Get()->Stop();
}
