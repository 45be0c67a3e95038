/*
 * Turns a byte stream into frame bodies with a state machine whose state, length and partial body
 * outlive each Feed call, so a frame may arrive split at any byte. Feed moves through sync, length
 * and body, and Finish checks the sum and calls the sink. A blocking reader calls Wanted before
 * its next read.
 */
#include "projection/iap/CIapFrameReader.h"

#include <algorithm>
#include <cstring>

#include "projection/iap/CIapFrameCodec.h"
#include "projection/iap/CIapPacket.h"

void CIapFrameReader::Feed(const BYTE* bytes, size_t n, const BodySink& sink) {
    size_t i = 0;
    while (i < n) {
        switch (m_state) {
        case State::Sync: {
            const BYTE* found =
                static_cast<const BYTE*>(std::memchr(bytes + i, CIapFrameCodec::kSync, n - i));
            if (!found)
                return;
            i = static_cast<size_t>(found - bytes) + 1;
            m_state = State::Length;
            break;
        }
        case State::Length:
            m_length = bytes[i++];
            if (m_length == 0)
                m_state = State::LongHigh;
            else
                StartBody();
            break;
        case State::LongHigh:
            m_length = static_cast<WORD>(bytes[i++] << 8);
            m_state = State::LongLow;
            break;
        case State::LongLow:
            m_length = static_cast<WORD>(m_length | bytes[i++]);
            StartBody();
            break;
        case State::Body: {
            const size_t take = std::min(n - i, m_length - m_body.size());
            m_body.insert(m_body.end(), bytes + i, bytes + i + take);
            i += take;
            if (m_body.size() == m_length)
                m_state = State::Sum;
            break;
        }
        case State::Sum:
            Finish(bytes[i++], sink);
            break;
        }
    }
}

size_t CIapFrameReader::Wanted() const {
    switch (m_state) {
    case State::LongHigh:
        return 2;
    case State::Body:
        // The checksum is included: with 4 of 10 body bytes received, this returns 7.
        return m_length - m_body.size() + 1;
    default:
        return 1;
    }
}

void CIapFrameReader::StartBody() {
    m_body.clear();
    m_body.reserve(m_length);
    // A long length of 00 00 has no body to collect; Finish then drops the frame as too short.
    m_state = m_length ? State::Body : State::Sum;
}

void CIapFrameReader::Finish(BYTE sum, const BodySink& sink) {
    m_state = State::Sync;
    // Body bytes alone are stored, so the length enters the sum through the seed. A length of
    // 0x0123 gives 0x23 + 0x01 = 0x24, and the 00 marker would add nothing.
    const BYTE seed = static_cast<BYTE>((m_length & 0xFF) + (m_length >> 8));
    const bool extended = !m_body.empty() && m_body[0] == kIapLingoExtended;
    const bool whole = m_body.size() >= (extended ? 3u : 2u);
    if (sum != CIapFrameCodec::Checksum(m_body.data(), m_body.size(), seed) || !whole) {
        ++m_dropped;
        return;
    }
    sink(m_body);
}
