/*
 * Cuts a byte stream into frames. Feed appends to a buffer, finds each start byte, waits until the
 * whole frame is there and checks its sum; Decode then splits the body and calls the sink. An
 * unfinished frame stays in the buffer for the next Feed. The transaction setting is read anew for
 * each frame, so a sink that changes it affects the next frame even within the same Feed.
 */
#include "sim/ipod/IpodWireDecoder.h"

#include <algorithm>

namespace velmora::sim {

void IpodWireDecoder::Feed(const uint8_t* bytes, size_t n, const Sink& sink) {
    m_buffer.insert(m_buffer.end(), bytes, bytes + n);
    size_t at = 0;
    for (;;) {
        // Only the 0x55 is looked for; an FF before it is skipped like any other byte.
        const auto start = std::find(m_buffer.begin() + static_cast<long>(at), m_buffer.end(), 0x55);
        at = static_cast<size_t>(start - m_buffer.begin());
        if (at + 2 > m_buffer.size())
            break;
        size_t head = 2;
        size_t length = m_buffer[at + 1];
        // A zero here means that the length follows in two bytes: 00 01 2C is 300.
        if (length == 0) {
            if (at + 4 > m_buffer.size())
                break;
            length = static_cast<size_t>(m_buffer[at + 2]) << 8 | m_buffer[at + 3];
            head = 4;
        }
        if (at + head + length + 1 > m_buffer.size())
            break;
        // The sum runs over the length bytes, the body and the checksum, and a good frame comes to
        // 0: 02 + 00 + 11 + ED = 0x100.
        uint8_t sum = 0;
        for (size_t i = at + 1; i < at + head + length + 1; ++i)
            sum = static_cast<uint8_t>(sum + m_buffer[i]);
        const std::vector<uint8_t> body(m_buffer.begin() + static_cast<long>(at + head),
                                        m_buffer.begin() + static_cast<long>(at + head + length));
        Decode(body, sum == 0, sink);
        at += head + length + 1;
    }
    // Keep from the frame in progress on; noise before it goes.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(std::min(at, m_buffer.size())));
}

void IpodWireDecoder::Decode(const std::vector<uint8_t>& body, bool sumGood, const Sink& sink) {
    IpodWireFrame f;
    // Where the transaction id would start: after the lingo and a command of two bytes for lingo
    // 4, of one byte otherwise.
    const size_t idAt = !body.empty() && body[0] == 4 ? 3 : 2;
    if (!sumGood)
        f.fault = "bad sum";
    else if (body.size() < idAt + (m_ids ? 2 : 0))
        f.fault = "short body";
    if (!body.empty())
        f.lingo = body[0];
    if (body.size() >= idAt)
        f.command = idAt == 3 ? static_cast<uint16_t>(body[1] << 8 | body[2]) : body[1];
    size_t params = std::min(idAt, body.size());
    // Only a good frame has its id taken out; in a bad one those bytes stay in params.
    if (f.fault.empty() && m_ids) {
        f.hasTransaction = true;
        f.transaction = static_cast<uint16_t>(body[idAt] << 8 | body[idAt + 1]);
        params += 2;
    }
    f.params.assign(body.begin() + static_cast<long>(std::min(params, body.size())), body.end());
    sink(f);
}

} // namespace velmora::sim
