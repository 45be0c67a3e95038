// The system monitor's load figure: the mean of ten samples, each the share of one sampling interval
// that the processors were busy.
#pragma once

#include "windows.h"

class CMonitorSeries {
public:
    static constexpr int kSamples = 10;

    // One interval from (t0, i0) to (t1, i1): tick counts and idle-time counts in ms. An interval of
    // 0 ms (the event signalled twice at once) holds no sample and is skipped; a sample is kept within
    // 0..100 whatever the counters did. TRUE when this sample completed a series: Load() then has its
    // mean and the next sample starts a new series.
    BOOL Add(DWORD t0, DWORD i0, DWORD t1, DWORD i1);
    int Load() const { return m_iLoad; }
    int Count() const { return m_nCount; }

private:
    int m_samples[kSamples] = {};
    int m_nCount = 0;
    int m_iLoad = 0;
};
