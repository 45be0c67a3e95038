/*
 * Counts ticks without progress in one counter shared by the playing and the waiting case. Counted
 * from 0, the sixth such tick in a row gives the verdict.
 */
#include "MediaPositionWatch.h"

void CMediaPositionWatch::Reset() {
    m_lastPosition = 0;
    m_count = 0;
}

CMediaPositionWatch::Verdict CMediaPositionWatch::OnTick(BOOL bPlaying, BOOL bPlayStarted, LONG durationMs,
                                                         LONG positionMs) {
    BOOL bKnown = durationMs > 0 && positionMs > 0;
    if (!bPlaying) {
        if (bKnown) {
            m_count = 0;
            return NONE;
        }
        if (bPlayStarted)
            return NONE;
        return ++m_count > kStillTicks ? STALLED : NONE;
    }
    if (durationMs == -1 || positionMs == -1)
        return NONE;
    // A zero duration is no duration: it would end every file at its start.
    BOOL bAtEnd = durationMs > 0 && durationMs <= positionMs + kEndMarginMs;
    // Position 0 never counts as standing still. The end margin works apart from this: a duration
    // of 180000 ends from position 179800 on.
    if (positionMs != 0 && positionMs == m_lastPosition)
        ++m_count;
    else
        m_count = 0;
    m_lastPosition = positionMs;
    if (bAtEnd || m_count > kStillTicks) {
        Reset();
        return ENDED;
    }
    return NONE;
}
