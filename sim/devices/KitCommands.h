// `kit receiver register|unregister`, `kit messages`, `kit a2dp EVENT …`, `kit port EVENT TYPE STATUS
// ADDR`, `kit sbc BITS`, `kit power`, `kit calls`: the kit stand-in "KIT1:" driven as the kit would
// drive its hooks, and the outside program's receiver thread.
#pragma once

#include "sim/devices/KitReceiver.h"
#include "sim/frame/CommandTable.h"

namespace velmora::sim {

class KitCommands {
public:
    static void Register(CommandTable& table, KitReceiver& receiver);
};

} // namespace velmora::sim
