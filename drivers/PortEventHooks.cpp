#include "PortEventHooks.h"

#include <cstdio>

#include "base/RegistryKey.h"
#include "KitAddressValue.h"

namespace {

constexpr const WCHAR* kHciKey = u"software\\microsoft\\bluetooth\\hci";

DWORD ReadThreadId() {
    CRegistryKey key;
    return key.Open(HKEY_LOCAL_MACHINE, kHciKey, KEY_READ) ? key.GetDWORD(u"ThreadinId", 0) : 0;
}

} // namespace

void CPortEventHooks::OnPortEvent(int event, int serviceType, int status, const BYTE remote[6]) {
    if (event == kConnected) {
        DWORD thread = ReadThreadId();
        // A failed connection has no peer to announce.
        if (!thread || status != 0)
            return;
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kHciKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            WriteKitAddressValue(key, u"SPPBtAddress", remote);
            RegCloseKey(key);
        }
        if (serviceType == kSpp) {
            std::printf("BT_SPP_CONNECTED 0x%x\r\n", static_cast<unsigned>(thread));
            m_post(thread, KIT_SPP_CONNECTED, 0);
        } else if (serviceType == kIap) {
            std::printf("BT_IAP_CONNECTED %d\r\n", static_cast<int>(thread));
            m_post(thread, KIT_IAP_CONNECTED, 0);
        }
    } else if (event == kDisconnected) {
        DWORD thread = ReadThreadId();
        if (!thread)
            return;
        if (serviceType == kSpp) {
            std::printf("BT_SPP_DISCONNECTED %d\r\n", static_cast<int>(thread));
            m_post(thread, KIT_SPP_DISCONNECTED, 0);
        } else if (serviceType == kIap) {
            std::printf("BT_IAP_DISCONNECTED %d\r\n", static_cast<int>(thread));
            m_post(thread, KIT_IAP_DISCONNECTED, 0);
        }
    }
}
