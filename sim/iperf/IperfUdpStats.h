// What a UDP server counts of one client's datagrams: bytes, losses from gaps in the sequence, late
// datagrams, and the jitter of their transit times (RFC 1889's running estimate). Pure.
#pragma once

#include <cstdint>

#include "IperfWire.h"

namespace velmora::sim::iperf {

class IperfUdpStats {
public:
    // One datagram of `bytes` with its header, arrived at `arrival` seconds (the sender's clock base).
    void Add(const IperfDatagram& header, uint64_t bytes, double arrival);
    // The report for the ending datagram, the run lasting `seconds`.
    IperfServerReport Report(int32_t endingId, double seconds) const;

    uint64_t Bytes() const { return m_bytes; }
    uint32_t Received() const { return m_received; }
    uint32_t Lost() const { return m_lost; }
    double JitterSeconds() const { return m_jitter; }

private:
    uint64_t m_bytes = 0;
    uint32_t m_received = 0;
    uint32_t m_lost = 0;
    uint32_t m_outOfOrder = 0;
    int64_t m_next = 0; // the sequence number expected next
    double m_jitter = 0;
    double m_lastTransit = 0;
    bool m_bFirst = true;
};

} // namespace velmora::sim::iperf
