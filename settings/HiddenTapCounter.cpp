/*
 * Counts quick taps; the unsigned tick difference stays right when the tick counter wraps past
 * zero.
 */
#include "HiddenTapCounter.h"

BOOL CHiddenTapCounter::Tap(DWORD tick, BOOL bUnlocked) {
    BOOL unlock = FALSE;
    // The first tap of all only starts the timing.
    if (!bUnlocked && m_bTapped && tick - m_dwLastTap < kWindowMs) {
        ++m_iCount;
        NKDbgPrintfW(u"APP:MSG:IDC_SETTING_BTN_SOFTWARE_VERSION [%d]\r\n", m_iCount);
        // The first tap leaves the count at 0, so the tenth makes it 9 and passes the limit of 8.
        if (m_iCount > kUnlockAfter) {
            m_iCount = 0;
            unlock = TRUE;
        }
    } else {
        m_iCount = 0;
    }
    m_bTapped = TRUE;
    m_dwLastTap = tick;
    return unlock;
}
