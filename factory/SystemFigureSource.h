// Where the system monitor reads its figures: the platform's counters in the shell, a table in tests.
#pragma once

#include "windows.h"

class ISystemFigureSource {
public:
    virtual ~ISystemFigureSource() = default;
    virtual DWORD TickCount() = 0;
    virtual DWORD IdleTime() = 0;
    virtual void MemoryStatus(MEMORYSTATUS* pStatus) = 0;
    virtual BOOL StoreInformation(STORE_INFORMATION* pInfo) = 0;

    // The platform's counters.
    static ISystemFigureSource& Platform();
};
