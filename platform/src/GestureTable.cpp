/*
 * Keeps gesture records in a ring of kKept slots, shared under one mutex. Handles count up from 1
 * and pick their slot by modulo, so a new record overwrites the one kKept handles earlier.
 */
#include "GestureTable.h"

#include <cstdint>
#include <mutex>

namespace velmora {

namespace {

struct Table {
    std::mutex mutex;
    GESTUREINFO records[GestureTable::kKept] = {};
    uintptr_t next = 1; // 0 is no handle
};

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

HGESTUREINFO GestureTable::Store(const GESTUREINFO& info) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    const uintptr_t handle = t.next++;
    t.records[handle % kKept] = info;
    return reinterpret_cast<HGESTUREINFO>(handle);
}

bool GestureTable::Find(HGESTUREINFO handle, GESTUREINFO* pInfo) {
    const uintptr_t h = reinterpret_cast<uintptr_t>(handle);
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    // After 300 stores next is 301: handle 45 is still kept, as 301 - 45 is 256, and 44 is
    // refused.
    if (h == 0 || h >= t.next || t.next - h > kKept)
        return false;
    *pInfo = t.records[h % kKept];
    return true;
}

} // namespace velmora
