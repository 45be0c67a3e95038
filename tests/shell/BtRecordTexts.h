// Filling the Bluetooth records' text fields in the screen tests.
#pragma once

#include "bluetooth/BtAdapterTypes.h"

// Copies text into a record's field, cut to leave room for the terminator.
template <size_t N> void CopyField(WCHAR (&field)[N], const char16_t* text) {
    size_t i = 0;
    for (; i + 1 < N && text[i]; ++i)
        field[i] = text[i];
    field[i] = 0;
}

inline BtCallRecord CallRecord(DWORD index, DWORD state, const char16_t* name, const char16_t* number) {
    BtCallRecord record{};
    record.index = index;
    record.state = state;
    CopyField(record.szName, name);
    CopyField(record.szNumber, number);
    return record;
}
