// The unit's MAC address as the USB network function keeps it: twelve hex digits in the registry.
#include <string>

#include "base/RegistryKey.h"
#include "CarplayAdapter.h"

namespace {

constexpr const WCHAR* kMacKey = u"Drivers\\USB\\FunctionDrivers\\ncmfn\\";
constexpr const WCHAR* kNoMac = u"00-00-00-00-00-00";

} // namespace

const WCHAR* CCarplayAdapter::GetMAC() {
    CRegistryKey key;
    const WCHAR* stored = nullptr;
    if (key.Open(HKEY_LOCAL_MACHINE, kMacKey, KEY_READ))
        stored = key.QueryValue(u"MacAddress");
    if (!stored) {
        m_strMAC.SetText(nullptr);
        return kNoMac;
    }
    std::u16string text;
    for (int i = 0; stored[i]; ++i) {
        if (i >= 2 && i <= 10 && i % 2 == 0)
            text.push_back(u'-');
        text.push_back(stored[i]);
    }
    m_strMAC.SetText(text.c_str());
    NKDbgPrintfW(u"[CCarplayAdapter::GetMAC] mac = %s\n", m_strMAC.GetBuffer());
    return m_strMAC.GetBuffer() ? m_strMAC.GetBuffer() : kNoMac;
}
