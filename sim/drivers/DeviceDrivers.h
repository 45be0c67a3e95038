// The simulated stream drivers of the unit, registered with the device manager at start-up.
#pragma once

#include <memory>

#include "sim/drivers/AspPortDriver.h"
#include "sim/drivers/BacklightDriver.h"
#include "sim/drivers/CpdDriver.h"
#include "sim/drivers/GpioDriver.h"
#include "sim/drivers/HubDriver.h"
#include "sim/drivers/LedDriver.h"
#include "sim/drivers/MhlDriver.h"
#include "sim/drivers/OemSectorDriver.h"
#include "sim/drivers/PhoneLinkDriver.h"
#include "sim/drivers/UpdateDriver.h"
#include "sim/drivers/WaveDriver.h"
#include "sim/ipod/CoprocessorDriver.h"
#include "sim/ipod/LngDriver.h"

namespace velmora::sim {

struct DeviceDrivers {
    std::shared_ptr<OemSectorDriver> oemSector;     // "OPD1:"
    std::shared_ptr<BacklightDriver> backlight;     // "bkl1:"
    std::shared_ptr<LedDriver> led;                 // "LED1:"
    std::shared_ptr<AspPortDriver> aspPort;         // "ASP1:"
    std::shared_ptr<GpioDriver> gpio;               // "GPD1:"
    std::shared_ptr<WaveDriver> wave;               // "WAV1:"
    std::shared_ptr<MhlDriver> mhl;                 // "MHL1:"
    std::shared_ptr<LngDriver> lng;                 // "LNG1:", the iPod by USB
    std::shared_ptr<CoprocessorDriver> coprocessor; // "I2C1:"
    std::shared_ptr<CpdDriver> cpd;                 // "CPD1:", the projection driver
    std::shared_ptr<UpdateDriver> update;           // "UPD1:"
    // The phone-link clients' drivers ("ADB1:" is activated from the registry, not registered here).
    std::shared_ptr<PhoneLinkDriver> vantrell;      // "VTN1:"
    std::shared_ptr<PhoneLinkDriver> easyConnected; // "ECD1:"
    std::shared_ptr<HubDriver> hub;                 // "HUB1:", the USB hub
};

// Registers the drivers once; later calls return the same ones. The OEM sector lives under the
// data root in force at each request.
const DeviceDrivers& RegisterDeviceDrivers();

} // namespace velmora::sim
