// The texts of a run as iperf 2 prints them: interval lines "[  1] 0.00-1.00 sec  1.20 MBytes  10.1
// Mbits/sec" and the summaries handed to the result callback.
#pragma once

#include <cstdint>
#include <string>

#include "IperfWire.h"

namespace velmora::sim::iperf {

class IperfText {
public:
    // Three significant figures in the unit that fits: "941 Mbits/sec", "1.02 Kbits/sec".
    static std::string Bandwidth(double bitsPerSecond);
    static std::string Bytes(uint64_t bytes);
    static std::string Interval(int id, double from, double to, uint64_t bytes);
    // The UDP server's line: the interval, jitter in ms, lost/total and the share lost.
    static std::string UdpInterval(int id, double from, double to, uint64_t bytes, double jitterMs,
                                   uint32_t lost, uint32_t total);
    // "48.5 Mbits/sec 0.012 ms 3/4300 (0.07%)" from a server's report.
    static std::string UdpSummary(const IperfServerReport& report);
};

} // namespace velmora::sim::iperf
