// Feeds arbitrary bytes to the iperf codecs: as argument words (cut at each zero byte) to the option
// codec, and as a datagram to the wire's datagram and report readers. Besides memory faults it traps
// when a report read back differs from the one written, or when accepted options break their bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/iperf/IperfOptions.h"
#include "sim/iperf/IperfWire.h"

using namespace velmora::sim::iperf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    for (size_t at = 0;;) {
        const size_t zero = text.find('\0', at);
        words.push_back(text.substr(at, zero == std::string::npos ? std::string::npos : zero - at));
        if (zero == std::string::npos)
            break;
        at = zero + 1;
    }
    std::string error;
    if (std::optional<IperfOptions> o = IperfOptionsCodec::Parse(words, &error))
        if (o->server == !o->host.empty() || o->port < 1 || o->port > 65535 || o->time <= 0 || o->rate == 0 ||
            o->Length() == 0)
            __builtin_trap();

    if (std::optional<IperfDatagram> header = IperfWire::ReadDatagram(data, size))
        if (std::optional<IperfServerReport> report = IperfWire::ReadReport(data, size)) {
            const std::vector<uint8_t> again = IperfWire::PutReport(*header, *report, size);
            std::optional<IperfServerReport> back = IperfWire::ReadReport(again.data(), again.size());
            if (!back || back->bytes != report->bytes || back->lost != report->lost ||
                back->jitterMicros != report->jitterMicros)
                __builtin_trap();
        }
    return 0;
}
