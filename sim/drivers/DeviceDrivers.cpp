#include "sim/drivers/DeviceDrivers.h"

#include <mutex>

namespace velmora::sim {

const DeviceDrivers& RegisterDeviceDrivers() {
    static std::once_flag once;
    static DeviceDrivers drivers;
    std::call_once(once, [] {
        drivers.oemSector = std::make_shared<OemSectorDriver>();
        drivers.backlight = std::make_shared<BacklightDriver>();
        drivers.aspPort = std::make_shared<AspPortDriver>();
        DeviceManager::Register(u"OPD1:", drivers.oemSector);
        DeviceManager::Register(u"bkl1:", drivers.backlight);
        DeviceManager::Register(u"ASP1:", drivers.aspPort);
    });
    return drivers;
}

} // namespace velmora::sim
