#include "sim/drivers/DeviceDrivers.h"

#include <mutex>

namespace velmora::sim {

const DeviceDrivers& RegisterDeviceDrivers() {
    static std::once_flag once;
    static DeviceDrivers drivers;
    std::call_once(once, [] {
        drivers.oemSector = std::make_shared<OemSectorDriver>();
        drivers.backlight = std::make_shared<BacklightDriver>();
        DeviceManager::Register(u"OPD1:", drivers.oemSector);
        DeviceManager::Register(u"bkl1:", drivers.backlight);
        drivers.led = std::make_shared<LedDriver>();
        DeviceManager::Register(u"LED1:", drivers.led);
    });
    return drivers;
}

} // namespace velmora::sim
