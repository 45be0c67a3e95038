/*
 * Folds one client's datagrams into running totals without storing any of them. Add must see them
 * in order of arrival, since gaps and jitter depend on the previous one. Its loss count is
 * provisional and serves the interval lines; Report works the final loss out afresh from the
 * ending id and leaves the totals unchanged.
 */
#include "IperfUdpStats.h"

#include <cmath>

namespace velmora::sim::iperf {

void IperfUdpStats::Add(const IperfDatagram& header, uint64_t bytes, double arrival) {
    if (header.id < 0)
        return;
    m_bytes += bytes;
    ++m_received;
    if (header.id >= m_next) {
        // With 5 expected and 8 arriving, 5, 6 and 7 count as lost and 9 is expected next.
        m_lost += static_cast<uint32_t>(header.id - m_next);
        m_next = int64_t(header.id) + 1;
    } else {
        ++m_outOfOrder; // counted lost when its gap was seen
        if (m_lost > 0)
            --m_lost;
    }
    const double transit = arrival - (header.seconds + header.micros / 1e6);
    // The first datagram has no earlier transit to compare with. After that a sixteenth of the
    // difference is taken in: from jitter 0, a change of 16 ms gives 1 ms.
    if (!m_bFirst)
        m_jitter += (std::fabs(transit - m_lastTransit) - m_jitter) / 16.0;
    m_lastTransit = transit;
    m_bFirst = false;
}

IperfServerReport IperfUdpStats::Report(int32_t endingId, double seconds) const {
    IperfServerReport report;
    report.bytes = m_bytes;
    // Written as a negation so that NaN becomes 0 as well as negative values.
    if (!(seconds >= 0))
        seconds = 0;
    report.seconds = static_cast<uint32_t>(seconds);
    report.micros = static_cast<uint32_t>((seconds - report.seconds) * 1e6) % 1000000;
    // The ending datagram carries the count sent; datagrams after the last one seen are lost too.
    const int64_t sent = endingId < 0 ? -int64_t(endingId) : m_next;
    // An ending id of -100 with 98 expected next gives 100 datagrams; if 97 were received, 3 are
    // lost.
    report.datagrams = static_cast<uint32_t>(sent > m_next ? sent : m_next);
    const int64_t unseen = int64_t(report.datagrams) - m_received;
    report.lost = static_cast<uint32_t>(unseen > 0 ? unseen : 0);
    report.outOfOrder = m_outOfOrder;
    report.jitterSeconds = static_cast<uint32_t>(m_jitter);
    report.jitterMicros = static_cast<uint32_t>((m_jitter - report.jitterSeconds) * 1e6) % 1000000;
    return report;
}

} // namespace velmora::sim::iperf
