/*
 * Undoes the line's framing one byte at a time, with the state and the partial frame kept between
 * calls, so a frame may arrive in any number of pieces.
 */
#include "sim/chip/ChipSlipReader.h"

namespace velmora::sim {

std::vector<std::vector<uint8_t>> ChipSlipReader::Feed(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> frames;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b == 0xC0) {
            // An end when bytes came, else a start (two 0xC0 in a row: an empty frame, nothing).
            if (m_state != State::Dropping && !m_frame.empty())
                frames.push_back(m_frame);
            // The same 0xC0 can end one frame and open the next: C0 01 C0 02 C0 yields 01 and 02.
            m_frame.clear();
            m_state = State::Inside;
            continue;
        }
        switch (m_state) {
        case State::Outside:
        case State::Dropping:
            break;
        case State::Inside:
            if (b == 0xDB)
                m_state = State::Escape;
            else
                m_frame.push_back(b);
            break;
        case State::Escape:
            if (b == 0xDC || b == 0xDD) {
                m_frame.push_back(b == 0xDC ? 0xC0 : 0xDB);
                m_state = State::Inside;
            } else {
                m_state = State::Dropping;
            }
            break;
        }
        // Counted after unescaping: the 4097th byte drops the frame, and the rest is skipped up to
        // the next 0xC0.
        if (m_frame.size() > kMaxFrame) {
            m_frame.clear();
            m_state = State::Dropping;
        }
    }
    return frames;
}

void ChipSlipReader::Reset() {
    m_state = State::Outside;
    m_frame.clear();
}

} // namespace velmora::sim
