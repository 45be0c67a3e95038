// The controller's key definitions: what each raw key code of the MCU, the CAN box, the touch keys
// and the bars means, and which press-and-hold events it gives.
#pragma once

#include "vehicle/KeyDef.h"

constexpr int kShellKeyCount = 52;
extern const KeyDef g_ShellKeyTable[kShellKeyCount];
