// The Bluetooth kit's three drivers as one stand-in, "KIT1:", with our hooks built in where the kit has
// them: the wave driver's A2DP events and wave-in messages, the serial-port emulation's port events and
// the HCI transport's power request.
#pragma once

#include <string>

#include "drivers/BtSoundHooks.h"
#include "drivers/PortEventHooks.h"
#include "sim/kit/KitControls.h"
#include "tools/bt-kit/KitA2dpStandIn.h"

namespace velmora::sim {

class KitStandIn {
public:
    // driverKey: the wave driver's own key, which the active key's "Key" names.
    explicit KitStandIn(std::u16string driverKey);

    // A control of "KIT1:"; an unknown code fails with 87, as the kit's transport does.
    BOOL IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned);

private:
    BOOL Answer(DWORD value, BYTE* out, DWORD outSize, DWORD* returned);
    BOOL Calls(BYTE* out, DWORD outSize, DWORD* returned);

    KitA2dpStandIn m_a2dp;
    CBtSoundHooks m_sound;
    CPortEventHooks m_ports;
};

} // namespace velmora::sim
