/*
 * Undoes the framing one byte at a time, with its state in members, so a frame may be spread over
 * several Feed calls.
 */
#include "BcspSlipDecoder.h"

void CBcspSlipDecoder::Feed(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
        Byte(data[i]);
}

void CBcspSlipDecoder::Byte(uint8_t b) {
    if (b == 0xC0) {
        m_escape = false;
        // With nothing stored, 0xC0 opens a frame, even when repeated. The buffer is reused, so
        // the callback must copy what it keeps.
        if (m_count) {
            size_t n = m_count;
            m_count = 0;
            m_inFrame = false;
            m_onPacket(m_buffer, n);
        } else {
            m_inFrame = true;
        }
        return;
    }
    if (b == 0xDB) {
        m_escape = true;
        return;
    }
    if (!m_inFrame) {
        m_escape = false;
        return;
    }
    if (m_escape) {
        m_escape = false;
        if (b == 0xDC) {
            b = 0xC0;
        } else if (b == 0xDD) {
            b = 0xDB;
        } else {
            m_inFrame = false;
            return;
        }
    }
    m_buffer[m_count++] = b;
    if (m_count == sizeof(m_buffer))
        m_inFrame = false;
}
