// The simulated MCU on the control channel: "mcu set ITEM VALUE", "mcu get ITEM", "mcu state",
// "mcu item ITEM [VALUE]", "mcu key CODE [down|up]", "mcu can HEX..." and "mcu frames [clear]".
// Numbers are decimal or 0x-hexadecimal, 0..255.
#pragma once

#include "sim/frame/CommandTable.h"
#include "sim/frame/PortEnd.h"
#include "sim/mcu/McuProtocol.h"

namespace velmora::sim {

class McuStateCommands {
public:
    // Gives the port the MCU protocol and adds its commands; the protocol stays the port's.
    static McuProtocol& Plug(CommandTable& table, PortEnd& port);
    static void Register(CommandTable& table, PortEnd& port, McuProtocol& mcu);

    // "mcu stw key CODE LEVEL | silent | answer | table" (args after "mcu stw").
    static CommandReply SteerWheel(McuSteerWheel& stw, const std::vector<std::string>& args);
    // A byte as the commands take it; false with a reason.
    static bool ParseByte(const std::string& word, uint8_t* value, std::string* error);
};

} // namespace velmora::sim
