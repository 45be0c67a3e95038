/*
 * Announces serial-port connections and disconnections to a registered thread. An event is
 * filtered by kind, then by whether a thread is registered and the connection succeeded; the
 * address is published, and a table maps the service to its message.
 */
#include "PortEventHooks.h"

#include <cstdio>

#include "base/RegistryKey.h"
#include "KitAddressValue.h"

namespace {

constexpr const WCHAR* kHciKey = u"software\\microsoft\\bluetooth\\hci";

DWORD ReadThreadId() {
    // Read at each event, so a thread that registers later is picked up; 0 means nobody is
    // listening.
    CRegistryKey key;
    return key.Open(HKEY_LOCAL_MACHINE, kHciKey, KEY_READ) ? key.GetDWORD(u"ThreadinId", 0) : 0;
}

} // namespace

void CPortEventHooks::OnPortEvent(int event, int serviceType, int status, const BYTE remote[6]) {
    struct Service {
        int type;
        UINT connected, disconnected;
        const char *connectedLine, *disconnectedLine;
    };
    static const Service kServices[] = {
        {kSpp, KIT_SPP_CONNECTED, KIT_SPP_DISCONNECTED, "BT_SPP_CONNECTED 0x%x\r\n",
         "BT_SPP_DISCONNECTED %d\r\n"},
        {kIap, KIT_IAP_CONNECTED, KIT_IAP_DISCONNECTED, "BT_IAP_CONNECTED %d\r\n",
         "BT_IAP_DISCONNECTED %d\r\n"},
    };
    if (event != kConnected && event != kDisconnected)
        return;
    DWORD thread = ReadThreadId();
    // A failed connection has no peer to announce.
    if (!thread || (event == kConnected && status != 0))
        return;
    if (event == kConnected) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kHciKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            // Written before the post, so the receiving thread finds the new address when the
            // message arrives. The service type has not been checked yet, so a connection of
            // another service updates the value as well.
            WriteKitAddressValue(key, u"SPPBtAddress", remote);
            RegCloseKey(key);
        }
    }
    for (const Service& s : kServices) {
        // A type outside the table posts nothing; a successful connection of type 18 posts 202.
        if (s.type != serviceType)
            continue;
        std::printf(event == kConnected ? s.connectedLine : s.disconnectedLine,
                    static_cast<unsigned>(thread));
        m_post(thread, event == kConnected ? s.connected : s.disconnected, 0);
    }
}
