// The 256 one-byte MCU state items. The read thread stores them while other threads read them at any
// time, so each item is an atomic byte.
#pragma once

#include <array>
#include <atomic>

#include "windows.h"

class McuStateTable {
public:
    static constexpr int kItemCount = 256;

    // The item's last value; 0 for ids outside 0..255.
    BYTE GetItem(int id) const;
    void SetItem(BYTE id, BYTE value);
    // Items 0..count-1 from values.
    void SetItems(const BYTE* values, int count);

private:
    std::array<std::atomic<BYTE>, kItemCount> m_items{};
};
