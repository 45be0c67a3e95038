// The simulated MCU's firmware update on the control channel: "mcu update status|arm|image FILE" and
// the faults "mcu update refuse N|drop N|wrong N|delay MS|never-ready" ("mcu update refuse" alone
// stays the answer to an update request).
#pragma once

#include "sim/frame/CommandTable.h"
#include "sim/mcu/McuProtocol.h"

namespace velmora::sim {

class McuUpdateCommands {
public:
    static void Register(CommandTable& table, McuProtocol& mcu);
};

} // namespace velmora::sim
