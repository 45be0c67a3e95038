/*
 * Averages busy shares over a series. Unsigned differences survive a counter wrap: from 0xFFFFFFF0
 * to 0x54 is 100 ms.
 */
#include "MonitorSeries.h"

#include <algorithm>

BOOL CMonitorSeries::Add(DWORD t0, DWORD i0, DWORD t1, DWORD i1) {
    const DWORD interval = t1 - t0;
    if (interval == 0)
        return FALSE;
    const long long idle = static_cast<long long>(static_cast<DWORD>(i1 - i0));
    // 30 ms idle in 100 ms give 70.
    const long long busy = 100 - idle * 100 / static_cast<long long>(interval);
    m_samples[m_nCount++] = static_cast<int>(std::clamp<long long>(busy, 0, 100));
    if (m_nCount < kSamples)
        return FALSE;
    int sum = 0;
    for (int sample : m_samples)
        sum += sample;
    m_iLoad = sum / kSamples;
    m_nCount = 0;
    return TRUE;
}
