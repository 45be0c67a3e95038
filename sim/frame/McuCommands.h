// "mcu send HEX...", "mcu received", "mcu clear": the control channel's view of the MCU port end.
#pragma once

#include "sim/frame/CommandTable.h"
#include "sim/frame/PortEnd.h"

namespace velmora::sim {

class McuCommands {
public:
    static void Register(CommandTable& table, PortEnd& port);
};

} // namespace velmora::sim
