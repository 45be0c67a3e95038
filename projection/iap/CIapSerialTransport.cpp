/*
 * Joins short channel reads until the count is met; an empty read pauses 5 ms so a silent channel
 * does not spin the loop.
 */
#include "projection/iap/CIapSerialTransport.h"

BOOL CIapSerialTransport::Read(std::vector<BYTE>& bytes, size_t n) {
    bytes.resize(n);
    size_t have = 0;
    while (have < n) {
        DWORD got = 0;
        if (!m_channel || !m_channel->Read(bytes.data() + have, static_cast<DWORD>(n - have), &got))
            return FALSE;
        if (got == 0)
            Sleep(5);
        have += got;
    }
    return TRUE;
}
