// The device manager's WM_DEVICECHANGE: a type-3 (port) record with the device's name, sent to
// every top-level window as the unit's device manager sends it.
#include <cstring>
#include <string>
#include <vector>

#include "RemoteWindowClient.h"
#include "velmora/RemoteWindows.h"
#include "WindowSystem.h"

namespace velmora {

namespace {

constexpr size_t kMaxName = 63;

} // namespace

bool AnnounceDevice(DWORD event, const WCHAR* name, bool toOthers) {
    if ((event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) || !name)
        return false;
    std::u16string text(name);
    if (text.empty() || text.size() > kMaxName)
        return false;
    // The header, then the name with its terminator, in one record.
    std::vector<BYTE> record(offsetof(DEV_BROADCAST_PORT, dbcp_name) + (text.size() + 1) * sizeof(WCHAR));
    auto* port = reinterpret_cast<DEV_BROADCAST_PORT*>(record.data());
    port->dbcp_size = static_cast<DWORD>(record.size());
    port->dbcp_devicetype = DBT_DEVTYP_PORT;
    std::memcpy(port->dbcp_name, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    std::vector<HWND> windows;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        windows = ws.TopLevel();
    }
    for (HWND h : windows)
        SendMessage(h, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(port));
    if (toOthers)
        RemoteWindowClient::AnnounceDevice(event, name);
    return true;
}

} // namespace velmora
