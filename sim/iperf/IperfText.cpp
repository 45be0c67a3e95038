/*
 * Formats byte counts, rates and UDP figures for iperf's lines. Figure gives numbers about three
 * significant digits, Bytes and Bandwidth choose the unit, and the interval and summary texts are
 * put together from these. Byte units step by 1024, rates by 1000. Nothing is kept between calls.
 */
#include "IperfText.h"

#include <cstdio>

namespace velmora::sim::iperf {

namespace {

std::string Figure(double value, const char* unit) {
    char text[48];
    // The limits sit where rounding would add a digit: 9.994 prints as "9.99", but 9.996 as "10.0"
    // and not "10.00". Likewise 99.96 becomes "100".
    const char* format = value < 9.995 ? "%.2f %s" : value < 99.95 ? "%.1f %s" : "%.0f %s";
    std::snprintf(text, sizeof text, format, value, unit);
    return text;
}

std::string Span(int id, double from, double to) {
    char text[48];
    std::snprintf(text, sizeof text, "[%3d] %.2f-%.2f sec", id, from, to);
    return text;
}

// Joins a report's whole seconds and microseconds: 2 and 500000 give 2.5.
double Seconds(uint32_t seconds, uint32_t micros) {
    return seconds + micros / 1e6;
}

} // namespace

std::string IperfText::Bandwidth(double bitsPerSecond) {
    // The negated test catches NaN as well as negative rates.
    if (!(bitsPerSecond >= 0))
        bitsPerSecond = 0;
    if (bitsPerSecond >= 1e9)
        return Figure(bitsPerSecond / 1e9, "Gbits/sec");
    if (bitsPerSecond >= 1e6)
        return Figure(bitsPerSecond / 1e6, "Mbits/sec");
    if (bitsPerSecond >= 1e3)
        return Figure(bitsPerSecond / 1e3, "Kbits/sec");
    return Figure(bitsPerSecond, "bits/sec");
}

std::string IperfText::Bytes(uint64_t bytes) {
    const double value = static_cast<double>(bytes);
    if (value >= 1024.0 * 1024 * 1024)
        return Figure(value / (1024.0 * 1024 * 1024), "GBytes");
    if (value >= 1024.0 * 1024)
        return Figure(value / (1024.0 * 1024), "MBytes");
    if (value >= 1024.0)
        return Figure(value / 1024.0, "KBytes");
    return Figure(value, "Bytes");
}

std::string IperfText::Interval(int id, double from, double to, uint64_t bytes) {
    // An empty span gives a rate of 0 instead of a division by zero. 131072 bytes in one second
    // read "128 KBytes" and "1.05 Mbits/sec".
    const double span = to - from;
    return Span(id, from, to) + "  " + Bytes(bytes) + "  " + Bandwidth(span > 0 ? bytes * 8.0 / span : 0);
}

std::string IperfText::UdpInterval(int id, double from, double to, uint64_t bytes, double jitterMs,
                                   uint32_t lost, uint32_t total) {
    char tail[96];
    // The loss is a share of `total`: 5 of 200 print as "5/200 (2.5%)". With no datagrams it is 0.
    std::snprintf(tail, sizeof tail, "  %.3f ms %u/%u (%.2g%%)", jitterMs, lost, total,
                  total ? 100.0 * lost / total : 0.0);
    return Interval(id, from, to, bytes) + tail;
}

// Bandwidth, jitter and loss only, so that the result fits the factory page's row beside its caption.
std::string IperfText::UdpSummary(const IperfServerReport& report) {
    // The rate comes from the report's own duration and bytes, not from a clock here.
    const double span = Seconds(report.seconds, report.micros);
    char tail[96];
    // Jitter arrives in seconds and microseconds and is shown in milliseconds: 0 and 250 give
    // "0.250 ms".
    std::snprintf(tail, sizeof tail, " %.3f ms %.2g%%",
                  Seconds(report.jitterSeconds, report.jitterMicros) * 1000.0,
                  report.datagrams ? 100.0 * report.lost / report.datagrams : 0.0);
    return Bandwidth(span > 0 ? report.bytes * 8.0 / span : 0) + tail;
}

} // namespace velmora::sim::iperf
