// The LCD frequency row's steps: 0..30, 15 at the clock read at start, 3000 Hz a step. The "-" and "+"
// buttons and the slider give the same clock for the same step, however often the slider reports.
#pragma once

#include "windows.h"

class CPixelClockSteps {
public:
    static constexpr int kStart = 15;
    static constexpr int kMax = 30;
    static constexpr DWORD kStepHz = 3000;

    // The clock the display driver gave at start; without one no step sets a clock.
    void Start(DWORD clock) {
        m_dwStart = clock;
        m_bKnown = TRUE;
        m_iStep = kStart;
    }
    BOOL IsKnown() const { return m_bKnown; }
    int Step() const { return m_iStep; }
    // The clock of a step: the start clock moved by 3000 Hz a step from 15, never below 0.
    DWORD ClockAt(int step) const;
    // Moves the step by delta (the buttons) or to a slider value; FALSE when it is already at the end
    // it would pass, or when no start clock is known. The step then stays and no clock is set.
    BOOL Move(int delta);
    BOOL MoveTo(int step);

private:
    DWORD m_dwStart = 0;
    BOOL m_bKnown = FALSE;
    int m_iStep = kStart;
};
