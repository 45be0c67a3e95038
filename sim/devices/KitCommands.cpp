/*
 * Turns text commands into controls of the device "KIT1:" and into work for the receiver thread.
 * The commands that take arguments check them first, then send their control through Control, and
 * Done turns the outcome into a reply. The receiver's thread id is also kept in the registry,
 * where `kit receiver register` writes it and `unregister` removes it. Two handlers hold the
 * KitReceiver by reference, so it must outlive them.
 */
#include "sim/devices/KitCommands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "sim/kit/KitControls.h"
#include "winstring.h"

namespace velmora::sim {
namespace {

constexpr const char16_t* kHciKey = u"software\\microsoft\\bluetooth\\hci";
constexpr uint32_t kSetProperty = 62;
constexpr uint32_t kRegister = 1;

// Accepts decimal, 0x hexadecimal and leading-zero octal, so 010 is 8. The text must be non-empty
// and used up to its end: 12x is refused, though *out has been written by then.
bool Number(const std::string& text, long* out) {
    char* end = nullptr;
    *out = std::strtol(text.c_str(), &end, 0);
    return !text.empty() && !*end;
}

bool Address(const std::string& text, uint8_t out[6]) {
    unsigned b[6];
    char tail = 0;
    // The seventh conversion is there to fail: a full address converts exactly six items, while a
    // character after it makes seven and is refused. The first pair of digits lands in out[0].
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5],
                    &tail) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        out[i] = static_cast<uint8_t>(b[i]);
    return true;
}

// One control of "KIT1:"; false with *error when the device is absent or the control failed.
bool Control(uint32_t code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
             std::string* error) {
    // The device is opened and closed for each control, so no handle to it outlives a command.
    HANDLE kit = CreateFile(u"KIT1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (kit == INVALID_HANDLE_VALUE) {
        *error = "KIT1: is not loaded (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    DWORD got = 0;
    const BOOL ok = DeviceIoControl(kit, code, const_cast<void*>(in), inSize, out, outSize, &got, nullptr);
    // Taken before CloseHandle, which may set a last error of its own.
    const DWORD lastError = GetLastError();
    CloseHandle(kit);
    if (returned)
        *returned = got;
    if (!ok)
        *error = "the control failed (error " + std::to_string(lastError) + ")";
    return ok;
}

// error is a reference, so callers may pass the Control call and the string it fills in the same
// argument list: Control has finished before this body reads the string. On success the string is
// ignored.
CommandReply Done(bool ok, const std::string& error, std::vector<std::string> lines = {}) {
    return ok ? CommandReply::Ok(std::move(lines)) : CommandReply::Error(error);
}

void SetThreadinId(DWORD id) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kHciKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // Zero stands for no receiver and removes the value.
    if (id)
        RegSetValueEx(key, u"ThreadinId", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof id);
    else
        RegDeleteValue(key, u"ThreadinId");
    RegCloseKey(key);
}

std::string SppAddress() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kHciKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "SPPBtAddress none";
    char16_t text[64] = {};
    DWORD type = 0, size = sizeof text - sizeof(char16_t);
    const bool got = RegQueryValueEx(key, u"SPPBtAddress", nullptr, &type, reinterpret_cast<BYTE*>(text),
                                     &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!got)
        return "SPPBtAddress none";
    // size is now the stored length in bytes, including a terminator if one was stored: 12
    // characters with one make 26.
    return "SPPBtAddress " + Utf16ToUtf8(std::u16string(text, size / sizeof(char16_t))) + " (" +
           std::to_string(size) + " bytes)";
}

CommandReply Receiver(KitReceiver& receiver, const std::vector<std::string>& args) {
    std::string error;
    if (args.size() == 1 && args[0] == "register") {
        // Start returns only once the thread has its message queue, so the id can be posted to
        // before the registry and the driver learn it.
        const DWORD id = receiver.Start();
        SetThreadinId(id);
        KitWaveMessage message{kSetProperty, kRegister, id};
        uint32_t result = 0;
        const bool ok =
            Control(KIT_WAVE_MESSAGE, &message, sizeof message, &result, sizeof result, nullptr, &error);
        return Done(ok, error,
                    {"receiver thread " + std::to_string(id) + ", wave-in property 1 result " +
                     std::to_string(result)});
    }
    if (args.size() == 1 && args[0] == "unregister") {
        SetThreadinId(0);
        // The wave driver forgets its thread when its wave-in device is opened again.
        return Done(Control(KIT_WAVE_IN_OPEN, nullptr, 0, nullptr, 0, nullptr, &error), error);
    }
    return CommandReply::Error("usage: kit receiver register|unregister");
}

// kit a2dp EVENT [type N] [status N] [error N] [reason N] [param N] [codec N] [addr AA:BB:CC:DD:EE:FF]
CommandReply A2dp(const std::vector<std::string>& args) {
    const std::string usage =
        "usage: kit a2dp EVENT [type N] [status N] [error N] [reason N] [param N] [codec N] [addr ADDR]";
    KitA2dpEventIn e{};
    e.streamType = 1;
    long id = 0;
    // EVENT plus name and value pairs makes an odd count: "3 status 1" has three arguments, while
    // "3 status" has two and is refused.
    if (args.empty() || args.size() % 2 == 0 || !Number(args[0], &id))
        return CommandReply::Error(usage);
    e.id = static_cast<int32_t>(id);
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
        long v = 0;
        const std::string& name = args[i];
        // An address is not a number, so it is handled before the shared Number check.
        if (name == "addr") {
            if (!Address(args[i + 1], e.remote))
                return CommandReply::Error(usage);
            continue;
        }
        if (!Number(args[i + 1], &v))
            return CommandReply::Error(usage);
        if (name == "type")
            e.streamType = static_cast<int32_t>(v);
        else if (name == "status")
            e.status = static_cast<int32_t>(v);
        else if (name == "error")
            e.error = static_cast<uint8_t>(v);
        else if (name == "reason")
            e.reason = static_cast<uint8_t>(v);
        else if (name == "param")
            e.parameter = static_cast<uint32_t>(v);
        else if (name == "codec")
            e.codecFirstByte = static_cast<uint8_t>(v);
        else
            return CommandReply::Error(usage);
    }
    std::string error;
    return Done(Control(KIT_A2DP_EVENT, &e, sizeof e, nullptr, 0, nullptr, &error), error);
}

CommandReply Port(const std::vector<std::string>& args) {
    KitPortEventIn e{};
    long event = 0, type = 0, status = 0;
    // The count is tested first so that args[3] exists; the chain then stops at the first argument
    // that does not parse.
    if (args.size() != 4 || !Number(args[0], &event) || !Number(args[1], &type) ||
        !Number(args[2], &status) || !Address(args[3], e.remote))
        return CommandReply::Error("usage: kit port EVENT TYPE STATUS AA:BB:CC:DD:EE:FF");
    e.event = static_cast<int32_t>(event);
    e.serviceType = static_cast<int32_t>(type);
    e.status = static_cast<int32_t>(status);
    std::string error;
    return Done(Control(KIT_PORT_EVENT, &e, sizeof e, nullptr, 0, nullptr, &error), error);
}

CommandReply Sbc(const std::vector<std::string>& args) {
    long bits = 0;
    // Only a value that fits one byte is sent: 0x35 and 53 both pass, 256 and -1 do not.
    if (args.size() != 1 || !Number(args[0], &bits) || bits < 0 || bits > 0xFF)
        return CommandReply::Error("usage: kit sbc BITS");
    uint32_t in = static_cast<uint32_t>(bits), kept = 0;
    std::string error;
    const bool ok = Control(KIT_SBC_CHOICE, &in, sizeof in, &kept, sizeof kept, nullptr, &error);
    char text[32];
    std::snprintf(text, sizeof text, "kept 0x%02X", kept);
    return Done(ok, error, {text});
}

} // namespace

void KitCommands::Register(CommandTable& table, KitReceiver& receiver) {
    table.Add("kit receiver",
              [&receiver](const std::vector<std::string>& args) { return Receiver(receiver, args); });
    table.Add("kit messages", [&receiver](const std::vector<std::string>&) {
        std::vector<std::string> lines = receiver.Messages();
        lines.push_back(SppAddress());
        return CommandReply::Ok(lines);
    });
    table.Add("kit a2dp", [](const std::vector<std::string>& args) { return A2dp(args); });
    table.Add("kit port", [](const std::vector<std::string>& args) { return Port(args); });
    table.Add("kit sbc", [](const std::vector<std::string>& args) { return Sbc(args); });
    table.Add("kit power", [](const std::vector<std::string>&) {
        std::string error;
        return Done(Control(KIT_POWER_REQUEST, nullptr, 0, nullptr, 0, nullptr, &error), error,
                    {"result TRUE"});
    });
    table.Add("kit calls", [](const std::vector<std::string>&) {
        char text[8192] = {};
        DWORD got = 0;
        std::string error;
        if (!Control(KIT_CALLS, nullptr, 0, text, sizeof text - 1, &got, &error))
            return CommandReply::Error(error);
        std::vector<std::string> lines;
        // got, not a terminator, sets the length of the text.
        std::string all(text, got);
        // Each line ends at its newline, so two lines that both end in one give two entries and no
        // empty third; text after the last newline is not listed.
        for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(all.substr(at, end - at));
        return CommandReply::Ok(lines);
    });
}

} // namespace velmora::sim
