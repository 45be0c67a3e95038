#include "sim/drivers/DeviceDrivers.h"

#include <mutex>

namespace velmora::sim {

const DeviceDrivers& RegisterDeviceDrivers() {
    static std::once_flag once;
    // Kept for the life of the process: a handle still open at exit would otherwise end a driver in the
    // middle of the handle table's own destruction, where its shared memory cannot be closed.
    static DeviceDrivers& drivers = *new DeviceDrivers;
    std::call_once(once, [] {
        drivers.oemSector = std::make_shared<OemSectorDriver>();
        drivers.backlight = std::make_shared<BacklightDriver>();
        drivers.aspPort = std::make_shared<AspPortDriver>();
        drivers.gpio = std::make_shared<GpioDriver>();
        drivers.wave = std::make_shared<WaveDriver>();
        DeviceManager::Register(u"OPD1:", drivers.oemSector);
        DeviceManager::Register(u"bkl1:", drivers.backlight);
        drivers.led = std::make_shared<LedDriver>();
        DeviceManager::Register(u"LED1:", drivers.led);
        DeviceManager::Register(u"ASP1:", drivers.aspPort);
        // The voice processor's reset pin: the last control of the reset sequence restarts the chip.
        drivers.gpio->SetListener([port = drivers.aspPort](DWORD code, DWORD pin) {
            if (pin == 61 && code == 0x80032008)
                port->Fm1388().Reset();
        });
        DeviceManager::Register(u"GPD1:", drivers.gpio);
        DeviceManager::Register(u"WAV1:", drivers.wave);
        drivers.mhl = std::make_shared<MhlDriver>();
        DeviceManager::Register(u"MHL1:", drivers.mhl);
        drivers.lng = std::make_shared<LngDriver>(true);
        DeviceManager::Register(u"LNG1:", drivers.lng);
        drivers.coprocessor = std::make_shared<CoprocessorDriver>();
        DeviceManager::Register(u"I2C1:", drivers.coprocessor);
        drivers.cpd = std::make_shared<CpdDriver>();
        DeviceManager::Register(u"CPD1:", drivers.cpd);
        drivers.update = std::make_shared<UpdateDriver>();
        DeviceManager::Register(u"UPD1:", drivers.update);
        drivers.vantrell = std::make_shared<PhoneLinkDriver>(PhoneLinkDriver::Kind::Vantrell);
        DeviceManager::Register(u"VTN1:", drivers.vantrell);
        drivers.easyConnected = std::make_shared<PhoneLinkDriver>(PhoneLinkDriver::Kind::EasyConnected);
        DeviceManager::Register(u"ECD1:", drivers.easyConnected);
        drivers.hub = std::make_shared<HubDriver>();
        DeviceManager::Register(u"HUB1:", drivers.hub);
    });
    return drivers;
}

} // namespace velmora::sim
