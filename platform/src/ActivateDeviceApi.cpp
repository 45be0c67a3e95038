// ActivateDevice as far as the shell calls it: the driver named by a registry key is looked up among
// the devices served here; loading drivers from the key is the device manager's.
#include <memory>
#include <string>

#include "devload.h"
#include "HandleTable.h"
#include "KernelObject.h"
#include "velmora/StreamDriver.h"
#include "winreg.h"

namespace {

std::u16string DeviceNameOf(LPCWSTR key) {
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, 0, &hKey) != ERROR_SUCCESS)
        return {};
    WCHAR prefix[8] = {};
    DWORD size = sizeof prefix - sizeof(WCHAR), type = 0;
    DWORD index = 1, indexSize = sizeof index;
    bool named = RegQueryValueEx(hKey, u"Prefix", nullptr, &type, reinterpret_cast<BYTE*>(prefix), &size) ==
                     ERROR_SUCCESS &&
                 type == REG_SZ;
    if (RegQueryValueEx(hKey, u"Index", nullptr, &type, reinterpret_cast<BYTE*>(&index), &indexSize) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || index > 9)
        index = 1;
    RegCloseKey(hKey);
    if (!named || std::char_traits<char16_t>::length(prefix) != 3)
        return {};
    return std::u16string(prefix) + static_cast<char16_t>(u'0' + index) + u":";
}

} // namespace

HANDLE ActivateDevice(LPCWSTR lpszDevKey, DWORD) {
    std::u16string name = lpszDevKey ? DeviceNameOf(lpszDevKey) : std::u16string();
    if (name.empty() || !velmora::DeviceManager::IsRegistered(name)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return velmora::HandleTable::Insert(std::make_shared<velmora::KernelObject>());
}
