// `blc status|ioctl CODE|reload`: the chip driver "BLC1:" as velmora-simd's device manager holds it.
#pragma once

#include "sim/devices/OutsideDevices.h"
#include "sim/frame/CommandTable.h"

namespace velmora::sim {

class BlcCommands {
public:
    static void Register(CommandTable& table, OutsideDevices& devices);
};

} // namespace velmora::sim
