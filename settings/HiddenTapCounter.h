// The hidden entry's taps: ten taps, each less than 3000 ms after the one before, unlock it once.
#pragma once

#include "windows.h"

class CHiddenTapCounter {
public:
    static constexpr DWORD kWindowMs = 3000;
    static constexpr int kUnlockAfter = 8;

    // Counts a tap at tick; TRUE for the tap that unlocks. While unlocked, taps only restart the count.
    BOOL Tap(DWORD tick, BOOL bUnlocked);
    int Count() const { return m_iCount; }

private:
    int m_iCount = 0;
    DWORD m_dwLastTap = 0;
    BOOL m_bTapped = FALSE;
};
