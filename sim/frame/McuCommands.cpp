/*
 * Registers the commands that send bytes through the MCU port end, list what its recorder holds
 * and clear it. The handlers keep a reference to the port, so it must live as long as the table
 * can run them.
 */
#include "sim/frame/McuCommands.h"

#include "sim/frame/HexBytes.h"

namespace velmora::sim {

void McuCommands::Register(CommandTable& table, PortEnd& port) {
    table.Add("mcu send", [&port](const std::vector<std::string>& args) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (args.empty())
            return CommandReply::Error("usage: mcu send HEX...");
        // Parsing comes first and the || stops at its failure, so one bad word means that nothing
        // is sent.
        if (!HexBytes::Parse(args, &bytes, &error) || !port.Send(bytes, &error))
            return CommandReply::Error(error);
        return CommandReply::Ok();
    });
    table.Add("mcu received", [&port](const std::vector<std::string>& args) {
        if (!args.empty())
            return CommandReply::Error("usage: mcu received");
        return CommandReply::Ok(port.Recorder().HexLines());
    });
    table.Add("mcu clear", [&port](const std::vector<std::string>& args) {
        if (!args.empty())
            return CommandReply::Error("usage: mcu clear");
        port.Recorder().Clear();
        return CommandReply::Ok();
    });
}

} // namespace velmora::sim
