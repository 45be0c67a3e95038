/*
 * Announces a port device's arrival or removal to the shell's window. Run finds the window, builds
 * the broadcast record with the name at its end, and sends it synchronously, so the outcome is
 * known when the command exits.
 */
#include "DeviceCommand.h"

#include <algorithm>
#include <cstddef>

#include "velmora/PlatformConfig.h"
#include "windows.h"
#include "winstring.h"

bool DeviceCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && words[0] == "device";
}

int DeviceCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& err) {
    if (words.size() != 3 || (words[1] != "arrive" && words[1] != "remove") || words[2].empty()) {
        err << "usage: velmora-sim ROOT device arrive|remove NAME   (NAME as the device manager gives it, "
               "e.g. DSK2:)\n";
        return 2;
    }
    velmora::Config().root = root;
    velmora::Config().crossProcessWindows = true;
    HWND hwnd = FindWindow(u"VELMORAUI", nullptr);
    if (!hwnd) {
        err << "velmora-sim: no shell running under " << root << "\n";
        return 2;
    }
    std::u16string name = velmora::Utf8ToUtf16(words[2]);
    // The name has variable length, so the buffer is sized by hand: "DSK2:" needs (5 + 1) * 2 = 12
    // bytes beyond the offset of dbcp_name. Zero filling supplies the terminator that the copy
    // below leaves out.
    std::vector<char> record(offsetof(DEV_BROADCAST_PORT, dbcp_name) + (name.size() + 1) * sizeof(WCHAR), 0);
    auto* port = reinterpret_cast<DEV_BROADCAST_PORT*>(record.data());
    port->dbcp_size = static_cast<DWORD>(record.size());
    port->dbcp_devicetype = DBT_DEVTYP_PORT;
    std::copy(name.begin(), name.end(), port->dbcp_name);
    WPARAM event = words[1] == "arrive" ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
    DWORD_PTR result = 0;
    // Cleared so that the error printed below does not stem from an earlier call.
    SetLastError(0);
    // Blocks without a time limit until the window has handled the message, which also keeps
    // record alive for as long as it is in use.
    if (!SendMessageTimeout(hwnd, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(record.data()),
                            SMTO_NORMAL, INFINITE, &result)) {
        err << "velmora-sim: device " << words[1] << " failed (error " << GetLastError() << ")\n";
        return 1;
    }
    return 0;
}
