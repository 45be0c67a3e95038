/*
 * Converts datagram headers and server reports to and from bytes at fixed offsets. Put and Get
 * move single 32-bit words by shifting, so the host's byte order and the buffer's alignment don't
 * matter. They check no bounds: each public method makes sure of the size before using them. A
 * report is an ordinary header followed by ten words, so PutReport builds on PutDatagram.
 */
#include "IperfWire.h"

namespace velmora::sim::iperf {

namespace {

void Put(std::vector<uint8_t>& out, size_t at, uint32_t word) {
    out[at] = static_cast<uint8_t>(word >> 24);
    out[at + 1] = static_cast<uint8_t>(word >> 16);
    out[at + 2] = static_cast<uint8_t>(word >> 8);
    out[at + 3] = static_cast<uint8_t>(word);
}

uint32_t Get(const uint8_t* data, size_t at) {
    // The casts come before the shifts because a byte would otherwise be promoted to signed int,
    // and 0x80 shifted by 24 does not fit there.
    return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
           static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
}

} // namespace

void IperfWire::PutDatagram(const IperfDatagram& header, std::vector<uint8_t>& datagram) {
    if (datagram.size() < kHeaderSize)
        datagram.resize(kHeaderSize);
    Put(datagram, 0, static_cast<uint32_t>(header.id));
    Put(datagram, 4, header.seconds);
    Put(datagram, 8, header.micros);
    // Extends the sign into the high word: -5 is written as 0xfffffffb here at offset 0 and
    // 0xffffffff at offset 12. ReadDatagram needs only the low word.
    Put(datagram, 12, header.id < 0 ? 0xffffffffu : 0);
}

std::optional<IperfDatagram> IperfWire::ReadDatagram(const uint8_t* data, size_t size) {
    if (!data || size < kHeaderSize)
        return std::nullopt;
    return IperfDatagram{static_cast<int32_t>(Get(data, 0)), Get(data, 4), Get(data, 8)};
}

std::vector<uint8_t> IperfWire::PutReport(const IperfDatagram& header, const IperfServerReport& report,
                                          size_t size) {
    // Zero-filled, so whatever lies beyond the report's words goes out as zeros.
    std::vector<uint8_t> out(size < kReportSize ? kReportSize : size, 0);
    PutDatagram(header, out);
    // The order must match the word indices in ReadReport. The byte count is split high word
    // first: 5000000000 becomes 1 and 705032704.
    const uint32_t words[10] = {kReportFlag,
                                static_cast<uint32_t>(report.bytes >> 32),
                                static_cast<uint32_t>(report.bytes),
                                report.seconds,
                                report.micros,
                                report.lost,
                                report.outOfOrder,
                                report.datagrams,
                                report.jitterSeconds,
                                report.jitterMicros};
    // The words go to offsets 16, 20 and so on up to 52, ending exactly at kReportSize, 56.
    for (size_t i = 0; i < 10; ++i)
        Put(out, kHeaderSize + 4 * i, words[i]);
    return out;
}

std::optional<IperfServerReport> IperfWire::ReadReport(const uint8_t* data, size_t size) {
    // The size test must come first, as the flag is read from offset 16.
    if (!data || size < kReportSize || !(Get(data, kHeaderSize) & kReportFlag))
        return std::nullopt;
    auto word = [data](size_t i) { return Get(data, kHeaderSize + 4 * i); };
    IperfServerReport report;
    report.bytes = static_cast<uint64_t>(word(1)) << 32 | word(2);
    report.seconds = word(3);
    report.micros = word(4);
    report.lost = word(5);
    report.outOfOrder = word(6);
    report.datagrams = word(7);
    report.jitterSeconds = word(8);
    report.jitterMicros = word(9);
    // A microsecond part of a full second or more marks the report as malformed; PutReport's
    // callers get theirs below that from IperfUdpStats::Report.
    if (report.micros >= 1000000 || report.jitterMicros >= 1000000)
        return std::nullopt;
    return report;
}

} // namespace velmora::sim::iperf
