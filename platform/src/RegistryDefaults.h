// What every registry store starts with, as on a new unit: the "Time Zones" tree, the clock's key
// ("AutoDST" 0) and the device's factory name under "Ident".
#pragma once

#include "RegistryStore.h"

namespace velmora {

class RegistryDefaults {
public:
    static constexpr const char16_t* kFactoryName = u"KALDERVINE";

    // Adds each default key and value the store lacks, all in one transaction; what is there stays.
    static LONG Lay(RegistryStore& store);
};

} // namespace velmora
