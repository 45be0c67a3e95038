/*
 * A state machine fed one byte at a time: high length byte, low length byte, then text. All state
 * lives in members, so a frame may span several reads and one read may hold several frames.
 */
#include "sim/aa/AaLinkDecoder.h"

#include "sim/aa/AaLinkFrame.h"

namespace velmora::sim {

bool AaLinkDecoder::Feed(const uint8_t* bytes, size_t size, const Sink& sink) {
    for (size_t i = 0; i < size && !m_broken; ++i)
        m_broken = !Take(bytes[i], sink);
    return !m_broken;
}

bool AaLinkDecoder::Take(uint8_t byte, const Sink& sink) {
    if (m_header == 0) {
        m_lengthHigh = byte;
        m_header = 1;
        return true;
    }
    if (m_header == 1) {
        m_length = static_cast<size_t>(m_lengthHigh) << 8 | byte;
        m_header = 2;
        m_text.clear();
        return m_length >= 1 && m_length <= AaLinkFrame::kMaxText;
    }
    if (!AaLinkFrame::IsPrintable(byte))
        return false;
    m_text.push_back(static_cast<char>(byte));
    if (m_text.size() == m_length) {
        // The state is reset before the sink runs, so the decoder already stands at the start of
        // the next frame.
        std::string text;
        text.swap(m_text);
        m_header = 0;
        sink(text);
    }
    return true;
}

} // namespace velmora::sim
