// The "ipod ..." commands for what the iPod starts on its own: "ipod session open S P | data S HEX... |
// close S", "ipod voiceover TYPE VALUE", "ipod hid HEX...", "ipod mask refuse|accept".
#include <cstdlib>

#include "sim/frame/HexBytes.h"
#include "sim/ipod/IpodCommands.h"

namespace velmora::sim {

namespace {

// Base 0 takes C notation, so 0x10 is 16 and 010 is 8. A leading minus is refused because strtoul
// would wrap it round to a large value, and letters after the digits leave end short of the
// terminator. *value is written even when the answer is false.
bool Number(const std::string& word, unsigned long limit, unsigned long* value) {
    char* end = nullptr;
    *value = std::strtoul(word.c_str(), &end, 0);
    return !word.empty() && *end == 0 && word[0] != '-' && *value <= limit;
}

// The session's parameters: its 16-bit id, then the protocol index or the data.
bool SessionParams(const std::vector<std::string>& args, std::vector<uint8_t>* params) {
    unsigned long session = 0, protocol = 0;
    // The id goes out high byte first: session 0x0102 becomes 01 02.
    if (args.size() < 2 || !Number(args[1], 0xFFFF, &session))
        return false;
    *params = {static_cast<uint8_t>(session >> 8), static_cast<uint8_t>(session)};
    if (args[0] == "close")
        return args.size() == 2;
    if (args[0] == "open") {
        if (args.size() != 3 || !Number(args[2], 0xFF, &protocol))
            return false;
        params->push_back(static_cast<uint8_t>(protocol));
        return true;
    }
    // Everything from the third word on is data, and there must be at least one word of it.
    std::vector<uint8_t> data;
    std::string error;
    if (args[0] != "data" || args.size() < 3 ||
        !HexBytes::Parse(std::vector<std::string>(args.begin() + 2, args.end()), &data, &error))
        return false;
    params->insert(params->end(), data.begin(), data.end());
    return true;
}

CommandReply Sent(bool sent) {
    return sent ? CommandReply::Ok() : CommandReply::Error("no iPod is plugged in");
}

} // namespace

// The handlers keep the server by reference, so it must live as long as the table can call them.
void IpodCommands::RegisterIpodStarted(CommandTable& table, IpodServer& server) {
    table.Add("ipod session", [&server](const std::vector<std::string>& args) {
        std::vector<uint8_t> params;
        if (!SessionParams(args, &params))
            return CommandReply::Error("usage: ipod session open SESSION PROTOCOL | data SESSION HEX... | "
                                       "close SESSION");
        // SessionParams has refused any other word by now, so what is neither open nor close is
        // data.
        const uint16_t command = args[0] == "open" ? 0x3F : args[0] == "close" ? 0x40 : 0x43;
        return Sent(server.SendCommand(0, command, std::move(params)));
    });
    table.Add("ipod voiceover", [&server](const std::vector<std::string>& args) {
        unsigned long type = 0, value = 0;
        // Both limits are one byte, so the casts below lose nothing. A type beyond the three in
        // the usage text is still sent.
        if (args.size() != 2 || !Number(args[0], 0xFF, &type) || !Number(args[1], 0xFF, &value))
            return CommandReply::Error(
                "usage: ipod voiceover TYPE VALUE (0 volume, 1 speaking rate, 2 on/off)");
        return Sent(server.SendCommand(2, 0x1A, {static_cast<uint8_t>(type), static_cast<uint8_t>(value)}));
    });
    table.Add("ipod hid", [&server](const std::vector<std::string>& args) {
        std::vector<uint8_t> report;
        std::string error;
        // Without arguments Parse does not run and error stays empty, so the usage text stands
        // alone.
        if (args.empty() || !HexBytes::Parse(args, &report, &error))
            return CommandReply::Error("usage: ipod hid HEX... " + error);
        return Sent(server.SendCommand(2, 0x11, std::move(report)));
    });
    table.Add("ipod mask", [&server](const std::vector<std::string>& args) {
        if (args.size() != 1 || (args[0] != "refuse" && args[0] != "accept"))
            return CommandReply::Error("usage: ipod mask refuse|accept");
        // This only changes how the iPod behaves: no command is sent, so there is no "not plugged
        // in" answer.
        server.Ipod().SetRefuseMask(args[0] == "refuse");
        return CommandReply::Ok();
    });
}

} // namespace velmora::sim
