// An iperf 2 run as its argument words give it: -s server, -c HOST client, -u UDP, -V IPv6, -p port,
// -l buffer or datagram length, -w window, -i interval seconds, -t time seconds, -b UDP rate. Sizes take
// k/m (1024, 1024²; K/M the same), the rate k/m as 1000 and 1000² bits a second and K/M as kilo- and
// megabytes. Pure: words in, options or the reason out; argument 0 (the program) is not a word here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sim::iperf {

struct IperfOptions {
    bool server = false;
    bool udp = false;
    bool ipv6 = false;
    std::string host; // the client's peer; empty for a server
    int port = 5001;
    uint32_t length = 0;     // 0: 128 KiB for TCP, 1470 bytes for UDP
    uint32_t window = 0;     // 0: the system's
    double interval = 0;     // seconds; 0: no interval lines
    double time = 10;        // seconds a client sends
    uint64_t rate = 1000000; // UDP bits a second

    uint32_t Length() const { return length ? length : udp ? 1470u : 131072u; }
};

class IperfOptionsCodec {
public:
    static std::optional<IperfOptions> Parse(const std::vector<std::string>& words, std::string* error);
    // "128k" → 131072; nullopt for no number, a stray suffix or one past 32 bits.
    static std::optional<uint64_t> Size(const std::string& text);
    // "10m" → 10000000 bits a second.
    static std::optional<uint64_t> Rate(const std::string& text);
    // "1.0" → 1.0; nullopt for no number, a negative one or one past a day.
    static std::optional<double> Seconds(const std::string& text);
};

} // namespace velmora::sim::iperf
