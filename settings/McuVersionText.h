// The MCU firmware version as the about page shows it.
#pragma once

#include <string>

// From MCU items 8 (low) and 11 (high; 16 counts as 0): version = low | high << 8 in 16 bits, shown as
// "V%d.%d.%d" with version / 100, (version % 100) / 10 and version % 10.
int McuVersionOf(int itemLow, int itemHigh);
std::u16string McuVersionText(int version);
