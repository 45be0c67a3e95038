/*
 * Answers the blc commands from three sources: OutsideDevices for what was activated, the device
 * manager for the device's controls, and the registry for a stored error report. Register binds
 * the handlers to the OutsideDevices by reference, so that object must outlive them. Each handler
 * reads the state afresh and keeps nothing between calls.
 */
#include "sim/devices/BlcCommands.h"

#include <cstdio>
#include <cstdlib>

#include "velmora/StreamDriver.h"
#include "windows.h"
#include "winstring.h"

namespace velmora::sim {
namespace {

constexpr const char16_t* kDevice = u"BLC1:";

std::string Hex(DWORD v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

std::string State(const OutsideDevices& devices) {
    if (!devices.Settled())
        return "BLC1: activating";
    for (const OutsideDevices::Listed& d : devices.Devices()) {
        if (d.active && d.name == kDevice)
            return "BLC1: loaded";
    }
    // An inactive driver is looked up by its key, since one that has never been active has no
    // device name to compare.
    for (const OutsideDevices::Listed& d : devices.Devices()) {
        if (!d.active && d.key.find(u"Lanyard") != std::u16string::npos)
            return "BLC1: not loaded (error " + std::to_string(d.error) + ")";
    }
    return "BLC1: not listed";
}

std::string ControlsGot() {
    std::vector<DWORD> codes;
    DeviceManager::RegistryDeviceControls(kDevice, &codes);
    std::string text = "controls got " + std::to_string(codes.size());
    for (DWORD c : codes)
        text += " " + Hex(c);
    return text;
}

// Whether the chip's port is free for the kit's transport: an open of it that succeeds.
std::string Port() {
    HANDLE port = CreateFile(u"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return "port COM1: held (error " + std::to_string(GetLastError()) + ")";
    CloseHandle(port);
    return "port COM1: free";
}

std::string ErrorReport() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\CSR\\BCSP", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "bcsp report none";
    DWORD code = 0, type = 0, size = sizeof code;
    RegQueryValueEx(key, u"ErrorCode", nullptr, &type, reinterpret_cast<BYTE*>(&code), &size);
    WCHAR text[MAX_PATH] = {};
    // One character is held back, so the zeroed buffer still ends in a terminator when the stored
    // string lacks one.
    size = sizeof text - sizeof(WCHAR);
    RegQueryValueEx(key, u"ErrorDescription", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return "bcsp report " + std::to_string(code) + " " + Utf16ToUtf8(text);
}

CommandReply IoControl(const std::vector<std::string>& args) {
    char* end = nullptr;
    // Base 0 lets CODE be decimal or 0x hexadecimal, so 16 and 0x10 are the same. The upper bound
    // matters where unsigned long is wider than the DWORD the code is cast to.
    const unsigned long code = args.size() == 1 ? std::strtoul(args[0].c_str(), &end, 0) : 0;
    if (args.size() != 1 || !end || *end || code > 0xFFFFFFFFul)
        return CommandReply::Error("usage: blc ioctl CODE");
    HANDLE h = CreateFile(kDevice, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return CommandReply::Error("BLC1: cannot be opened (error " + std::to_string(GetLastError()) + ")");
    // Cleared so that the error reported belongs to this control; it is read again before
    // CloseHandle can change it.
    SetLastError(ERROR_SUCCESS);
    DWORD returned = 0;
    const BOOL result =
        DeviceIoControl(h, static_cast<DWORD>(code), nullptr, 0, nullptr, 0, &returned, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(h);
    return CommandReply::Ok(
        {std::string("result ") + (result ? "TRUE" : "FALSE") + ", last error " + std::to_string(error)});
}

} // namespace

void BlcCommands::Register(CommandTable& table, OutsideDevices& devices) {
    table.Add("blc status", [&devices](const std::vector<std::string>&) {
        std::vector<std::string> lines{State(devices), ControlsGot()};
        // The probe opens COM1: itself, which could get in the way of a driver still being
        // activated.
        if (devices.Settled())
            lines.push_back(Port());
        lines.push_back(ErrorReport());
        return CommandReply::Ok(lines);
    });
    table.Add("blc ioctl", [](const std::vector<std::string>& args) { return IoControl(args); });
    table.Add("blc reload", [&devices](const std::vector<std::string>&) {
        OutsideDevices::Listed result;
        // The second name is matched against the last part of the key and finds a driver that has
        // no device name yet. Reload returns true even when the new activation fails, so State
        // reports the outcome.
        if (!devices.Reload(kDevice, &result) && !devices.Reload(u"Lanyard", &result))
            return CommandReply::Error("the root lists no chip driver");
        return CommandReply::Ok({State(devices)});
    });
}

} // namespace velmora::sim
