/*
 * Passes close and write on to the channel, returning FALSE when there is none or count exceeds
 * the vector, and builds the one-byte read on the derived class's Read.
 */
#include "projection/iap/CIapTransport.h"

BOOL CIapTransport::Close() {
    return m_channel ? m_channel->Close() : FALSE;
}

BOOL CIapTransport::ReadByte(BYTE& value) {
    std::vector<BYTE> one;
    if (!Read(one, 1))
        return FALSE;
    value = one[0];
    return TRUE;
}

BOOL CIapTransport::Write(const std::vector<BYTE>& bytes, size_t count) {
    if (!m_channel || count > bytes.size())
        return FALSE;
    std::lock_guard<std::mutex> lock(m_writeLock);
    return m_channel->Write(bytes.data(), static_cast<DWORD>(count));
}
