// The program's in-process drivers: the simulated car's stream drivers stand where the unit's device
// manager would have loaded its own, before WinMain runs. They find the data root when first used.
#include "sim/drivers/DeviceDrivers.h"

namespace {

const bool s_registered = (velmora::sim::RegisterDeviceDrivers(), true);

} // namespace
