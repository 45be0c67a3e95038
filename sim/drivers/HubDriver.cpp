/*
 * Records each control code in memory and in the root's log file, then succeeds for the hub reset
 * and fails for any other code.
 */
#include "sim/drivers/HubDriver.h"

#include <cstdio>
#include <fstream>

#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"

namespace velmora::sim {

std::string HubDriver::LogPath(const std::string& root) {
    return root + "/.velmora/hub.log";
}

DWORD HubDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<DWORD>(++m_opens);
}

BOOL HubDriver::Close(DWORD) {
    return TRUE;
}

BOOL HubDriver::IoControl(DWORD, DWORD code, void*, DWORD, void*, DWORD, DWORD* returned) {
    if (returned)
        *returned = 0;
    {
        // Held across the file append too, so the log lines keep the order of m_controls.
        std::lock_guard<std::mutex> g(m_lock);
        // Recorded before the code is checked, so a refused control shows up as well.
        m_controls.push_back(code);
        const std::string root = UnitPath::RootFolder();
        // Without a root there is no place for the file, and the control is kept in memory alone.
        if (!root.empty()) {
            PrivateFolder::Ensure(root);
            char line[32];
            std::snprintf(line, sizeof(line), "HUB1 0x%08X", static_cast<unsigned>(code));
            const std::string file = LogPath(root);
            std::ofstream(file, std::ios::app) << line << "\n";
            PrivateFolder::Restrict(file);
        }
    }
    if (code != kResetHub) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return TRUE;
}

std::vector<DWORD> HubDriver::Controls() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_controls;
}

} // namespace velmora::sim
