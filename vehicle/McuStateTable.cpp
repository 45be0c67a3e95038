/*
 * Stores and reads items with relaxed atomics: each byte is whole, but a reader may see a package
 * only partly stored.
 */
#include "McuStateTable.h"

BYTE McuStateTable::GetItem(int id) const {
    if (id < 0 || id >= kItemCount)
        return 0;
    return m_items[static_cast<size_t>(id)].load(std::memory_order_relaxed);
}

void McuStateTable::SetItem(BYTE id, BYTE value) {
    m_items[id].store(value, std::memory_order_relaxed);
}

void McuStateTable::SetItems(const BYTE* values, int count) {
    for (int i = 0; i < count && i < kItemCount; ++i)
        m_items[static_cast<size_t>(i)].store(values[i], std::memory_order_relaxed);
}
