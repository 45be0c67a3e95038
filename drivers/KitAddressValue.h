// A peer's Bluetooth address as the kit hooks publish it: six pairs of upper-case hex digits, most
// significant byte first, separated by ':', stored as 34 bytes without a terminator.
#pragma once

#include <string>

#include "windows.h"

std::u16string KitAddressText(const BYTE address[6]);
// False when the value could not be written.
bool WriteKitAddressValue(HKEY key, const WCHAR* name, const BYTE address[6]);
