// The simulated iPod's reader of what the accessory sends: bytes in any pieces, frames out. Whether a
// frame carries a transaction id is the iPod's own state (on until it answers the IDPS start with a
// refusal), so the decoder is told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/ipod/IpodWireFrame.h"

namespace velmora::sim {

class IpodWireDecoder {
public:
    using Sink = std::function<void(const IpodWireFrame&)>;

    void SetTransactionIds(bool on) { m_ids = on; }
    bool TransactionIds() const { return m_ids; }
    // Every frame completed, bad ones too (with their fault), in order.
    void Feed(const uint8_t* bytes, size_t n, const Sink& sink);
    size_t Pending() const { return m_buffer.size(); }

private:
    void Decode(const std::vector<uint8_t>& body, bool sumGood, const Sink& sink);

    std::vector<uint8_t> m_buffer;
    bool m_ids = true;
};

} // namespace velmora::sim
