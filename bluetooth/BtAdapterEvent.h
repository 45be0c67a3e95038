// One event of the Bluetooth adapter, posted to the UI window as WM_MSG_BT_EVENT. The adapter allocates
// the record with new and, when bOwnsData is 1, the data with new BYTE[]; the Bluetooth controller
// panel frees both after it has dispatched the event.
#pragma once

#include "windows.h"

struct BtAdapterEvent {
    DWORD id;
    int value;
    void* data;
    // Characters for texts, bytes for records, a count for lists.
    DWORD length;
    DWORD bOwnsData;
};

// Frees the record and the data it owns; null: nothing.
inline void DeleteBtAdapterEvent(BtAdapterEvent* pEvent) {
    if (!pEvent)
        return;
    if (pEvent->bOwnsData == 1 && pEvent->data)
        delete[] static_cast<BYTE*>(pEvent->data);
    delete pEvent;
}
