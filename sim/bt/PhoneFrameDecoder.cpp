/*
 * Collects the bytes in one buffer, where m_start marks the first one not yet used. Feed appends,
 * runs Next until it lacks bytes, then lets Compact drop the used front once for the whole batch.
 */
#include "sim/bt/PhoneFrameDecoder.h"

#include <algorithm>

namespace velmora::sim {

void PhoneFrameDecoder::Feed(const uint8_t* data, size_t size, const Sink& sink) {
    if (size == 0)
        return;
    m_buffer.insert(m_buffer.end(), data, data + size);
    while (Next(sink)) {
    }
    Compact();
}

bool PhoneFrameDecoder::Next(const Sink& sink) {
    const uint8_t* begin = m_buffer.data() + m_start;
    const uint8_t* end = m_buffer.data() + m_buffer.size();
    const uint8_t* marker = std::find(begin, end, PhoneFrame::kMarker0);
    Skip(static_cast<size_t>(marker - begin));
    if (Pending() < 2)
        return false;
    const uint8_t* p = m_buffer.data() + m_start;
    // The kind is judged as soon as it is there, without waiting for a whole header. Only one byte
    // is skipped, since a real marker may lie among those that follow.
    if (p[1] != PhoneFrame::kMarker1 || (Pending() >= 3 && !PhoneFrame::IsKnownKind(p[2]))) {
        Skip(1);
        return true;
    }
    if (Pending() < PhoneFrame::kHeaderSize)
        return false;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<uint32_t>(p[9 + i]) << (8 * i);
    // Tested before waiting for the payload; otherwise a damaged length could hold up the stream
    // for gigabytes that never come.
    if (length > PhoneFrame::kMaxPayload) {
        Skip(1);
        return true;
    }
    // A payload of 5 bytes makes 13 + 5 + 2 = 20.
    const size_t total = PhoneFrame::kHeaderSize + length + PhoneFrame::kCheckSize;
    if (Pending() < total)
        return false;
    const size_t checked = total - 2 - PhoneFrame::kCheckSize;
    const uint16_t want = static_cast<uint16_t>(p[total - 2] | (p[total - 1] << 8));
    if (PhoneFrame::Fletcher16(p + 2, checked) != want) {
        Skip(1);
        return true;
    }
    PhoneFrame frame;
    frame.kind = static_cast<PhoneFrameKind>(p[2]);
    std::copy(p + 3, p + 9, frame.address.begin());
    frame.payload.assign(p + PhoneFrame::kHeaderSize, p + PhoneFrame::kHeaderSize + length);
    m_start += total;
    sink(frame);
    return true;
}

void PhoneFrameDecoder::Skip(size_t n) {
    m_start += n;
    m_skipped += n;
}

void PhoneFrameDecoder::Compact() {
    if (m_start == 0)
        return;
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
    m_start = 0;
}

} // namespace velmora::sim
