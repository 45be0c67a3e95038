// `chip status|keys|frames|fault …`: the simulated Bluetooth chip's readouts and faults.
#pragma once

#include "sim/chip/ChipServer.h"
#include "sim/frame/CommandTable.h"

namespace velmora::sim {

class ChipCommands {
public:
    static void Register(CommandTable& table, ChipServer& server);
};

} // namespace velmora::sim
