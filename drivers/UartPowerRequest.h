// Our addition to the kit's HCI serial transport: its power request (control 0x222C10) asks "BLC1:"
// for the radio's power, once more when the first answer fails, and always reports success.
#pragma once

#include "windows.h"

constexpr DWORD kUartPowerRequestCode = 0x222C10;

BOOL RequestRadioPower();
