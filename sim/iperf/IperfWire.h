// iperf 2's UDP datagrams: each starts with a 16-byte header (sequence number, send time in seconds
// and microseconds, the sequence's high word), all big-endian; a negative sequence number ends the run.
// The server answers each ending datagram with its report 16 bytes in: flags (bit 31 set), bytes
// received (two words), duration (seconds, microseconds), lost, out of order, datagrams, jitter
// (seconds, microseconds). Pure: bytes in and out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::sim::iperf {

struct IperfDatagram {
    int32_t id = 0; // negative: the run's last datagram
    uint32_t seconds = 0;
    uint32_t micros = 0;
};

struct IperfServerReport {
    uint64_t bytes = 0;
    uint32_t seconds = 0;
    uint32_t micros = 0;
    uint32_t lost = 0;
    uint32_t outOfOrder = 0;
    uint32_t datagrams = 0;
    uint32_t jitterSeconds = 0;
    uint32_t jitterMicros = 0;
};

class IperfWire {
public:
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kReportSize = kHeaderSize + 40;
    static constexpr uint32_t kReportFlag = 0x80000000u;

    // Writes the header into the first 16 bytes of `datagram` (at least that long); the rest stays.
    static void PutDatagram(const IperfDatagram& header, std::vector<uint8_t>& datagram);
    static std::optional<IperfDatagram> ReadDatagram(const uint8_t* data, size_t size);
    // The report datagram, `size` bytes long (at least kReportSize), its header echoing `header`.
    static std::vector<uint8_t> PutReport(const IperfDatagram& header, const IperfServerReport& report,
                                          size_t size);
    static std::optional<IperfServerReport> ReadReport(const uint8_t* data, size_t size);
};

} // namespace velmora::sim::iperf
