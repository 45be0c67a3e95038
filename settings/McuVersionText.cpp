/*
 * Joins two MCU bytes into a version and formats it: low 44 and high 1 give 300, shown as
 * "V3.0.0".
 */
#include "McuVersionText.h"

#include "windows.h"

int McuVersionOf(int itemLow, int itemHigh) {
    const int high = itemHigh == 16 ? 0 : itemHigh;
    return (itemLow | high << 8) & 0xFFFF;
}

std::u16string McuVersionText(int version) {
    WCHAR text[32] = {};
    swprintf(text, 32, u"V%d.%d.%d", version / 100, version % 100 / 10, version % 10);
    return text;
}
