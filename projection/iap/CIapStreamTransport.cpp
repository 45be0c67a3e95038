/*
 * Serves reads of an exact length from a queue refilled in blocks, so surplus bytes wait for the
 * next call.
 */
#include "projection/iap/CIapStreamTransport.h"

BOOL CIapStreamTransport::Read(std::vector<BYTE>& bytes, size_t n) {
    while (m_queued.size() - m_front < n) {
        if (m_front) {
            m_queued.erase(m_queued.begin(), m_queued.begin() + static_cast<long>(m_front));
            m_front = 0;
        }
        const size_t had = m_queued.size();
        m_queued.resize(had + kBlock);
        DWORD got = 0;
        const BOOL ok = m_channel && m_channel->Read(m_queued.data() + had, kBlock, &got);
        // Trims the block to the bytes that really came; after a failure the bytes queued earlier
        // are still there.
        m_queued.resize(had + (ok ? got : 0));
        if (!ok)
            return FALSE;
    }
    bytes.assign(m_queued.begin() + static_cast<long>(m_front),
                 m_queued.begin() + static_cast<long>(m_front + n));
    m_front += n;
    return TRUE;
}
