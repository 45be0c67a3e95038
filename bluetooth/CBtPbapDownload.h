// The PBAP callbacks: contacts and the three call-history lists into the context's lists, and the
// events 48, 49 and 51.
#pragma once

#include "bluetooth/BtAdapterTypes.h"
#include "wrenbtsdk.h"

class CBtPbapDownload {
public:
    static void ConnectionState(int32_t state, const BtStackAddr* address);
    static void Download(int32_t status, int32_t location, int32_t listType, int32_t current, int32_t total,
                         const BtStackPbapEntry* entry);

    // The display name from family, given and middle name, as the user's name order wants.
    static void BuildName(const WCHAR* family, const WCHAR* given, const WCHAR* middle, bool familyFirst,
                          WCHAR* out, size_t capacity);
    static DWORD SortKey(const int32_t* callTime);

private:
    static void OnEntry(const BtStackPbapEntry& entry, int32_t listType);
    static void OnListEnd();
};
