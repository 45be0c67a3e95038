// Who holds the audio bus: the current source, its priority, the one pending source and the stack
// of interrupted sources. Pure bookkeeping; the codec selects the source on the chip.
#pragma once

#include <array>

#include "windows.h"

class CAudioBus {
public:
    static constexpr DWORD kNone = 255;
    static constexpr int kStackSize = 32;

    enum Result { kTaken = 0, kRefused = 1, kPending = 2 };

    CAudioBus();

    static BYTE PriorityOf(DWORD idSrc);
    static BOOL IsMainSource(DWORD idSrc);

    // kTaken with *pbSelect set when idSrc became current and must be selected.
    Result Request(DWORD idSrc, int value, BOOL* pbSelect);
    // The current source afterwards; *pbSelect when another source took the bus. FALSE in *pbHeld
    // when idSrc did not hold it (it is then only purged from the pending slot and the stack).
    DWORD Release(DWORD idSrc, BOOL* pbSelect, BOOL* pbHeld);

    DWORD Current() const { return m_idCurrent; }
    DWORD Pending() const { return m_idPending; }
    BYTE Priority() const { return m_byPriority; }
    int Depth() const { return m_nDepth; }
    DWORD StackAt(int i) const { return m_stack[i]; }
    int RequestValue(DWORD idSrc) const { return m_values[idSrc & 0xFF]; }

private:
    void Push(DWORD idSrc);
    void MakeCurrent(DWORD idSrc);

    DWORD m_idCurrent = kNone;
    DWORD m_idPending = kNone;
    BYTE m_byPriority = 0;
    std::array<DWORD, kStackSize> m_stack = {};
    int m_nDepth = 0;
    std::array<int, 256> m_values = {};
};
