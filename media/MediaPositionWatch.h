// The position tick's judgement of a file: ended (at its duration, or standing still while playing)
// or stalled (never playing while its times stay unknown). Pure: the controller acts on the verdict.
#pragma once

#include "windows.h"

class CMediaPositionWatch {
public:
    enum Verdict { NONE, ENDED, STALLED };
    // Ticks the position may stand still, or the times stay unknown, before the verdict.
    static constexpr int kStillTicks = 5;
    // A position this close to the duration is its end.
    static constexpr LONG kEndMarginMs = 200;

    void Reset();
    // One tick with the player's times (-1 unknown).
    Verdict OnTick(BOOL bPlaying, BOOL bPlayStarted, LONG durationMs, LONG positionMs);

private:
    LONG m_lastPosition = 0;
    int m_count = 0;
};
