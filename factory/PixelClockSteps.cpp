/*
 * Keeps the LCD clock step within 0..30 and computes its clock; a refused move leaves the step
 * unchanged.
 */
#include "PixelClockSteps.h"

DWORD CPixelClockSteps::ClockAt(int step) const {
    // Signed 64-bit keeps a low start clock from wrapping: 30000 at step 0 gives -15000, returned
    // as 0.
    const long long clock =
        static_cast<long long>(m_dwStart) + (step - kStart) * static_cast<long long>(kStepHz);
    return clock < 0 ? 0 : static_cast<DWORD>(clock);
}

BOOL CPixelClockSteps::Move(int delta) {
    const int step = m_iStep + delta;
    if (step < 0 || step > kMax)
        return FALSE;
    return MoveTo(step);
}

BOOL CPixelClockSteps::MoveTo(int step) {
    if (!m_bKnown || step < 0 || step > kMax)
        return FALSE;
    m_iStep = step;
    return TRUE;
}
