// The Extended Interface database commands the browser sends (and the player's track selection), each
// with a new transaction id; values big-endian.
#pragma once

#include "projection/iap/CIapCommand.h"

class CIapBrowserCommands {
public:
    // The index that goes one level up in SelectDBRecord.
    static constexpr DWORD kLevelUp = 0xFFFFFFFF;

    static IapRef<CIapCommand> ResetDBSelection();
    static IapRef<CIapCommand> SelectDBRecord(BYTE category, DWORD record);
    static IapRef<CIapCommand> GetNumberCategorizedDBRecords(BYTE category);
    static IapRef<CIapCommand> RetrieveCategorizedDatabaseRecords(BYTE category, DWORD first, DWORD count);
    // 1 audio, 2 video.
    static IapRef<CIapCommand> ResetDBSelectionHierarchy(BYTE hierarchy);
};
