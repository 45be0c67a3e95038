// Feeds arbitrary bytes to the simulated iPod's frame decoder, with and without transaction ids. Besides
// memory faults it traps when other pieces give other frames, when more than one frame's bytes stay
// pending, or when a good frame does not encode back to bytes that decode to the same frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ipod/IpodWireDecoder.h"

namespace {

using velmora::sim::IpodWireDecoder;
using velmora::sim::IpodWireFrame;

std::vector<std::string> Decode(bool ids, const uint8_t* p, size_t n, unsigned seed, bool split) {
    IpodWireDecoder decoder;
    decoder.SetTransactionIds(ids);
    std::vector<std::string> seen;
    auto sink = [&](const IpodWireFrame& f) { seen.push_back(f.Describe()); };
    size_t at = 0;
    for (unsigned step = seed; at < n; step = step * 37 + 11) {
        const size_t take = split ? std::min<size_t>(1 + step % 300, n - at) : n;
        decoder.Feed(p + at, take, sink);
        at += take;
        if (decoder.Pending() > 4 + 0xFFFF + 1)
            __builtin_trap();
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool ids = data[0] & 1;
    if (Decode(ids, data + 1, size - 1, data[0], false) != Decode(ids, data + 1, size - 1, data[0], true))
        __builtin_trap();
    IpodWireDecoder decoder;
    decoder.SetTransactionIds(ids);
    decoder.Feed(data + 1, size - 1, [&](const IpodWireFrame& f) {
        if (!f.fault.empty())
            return;
        const auto bytes = f.Encode();
        IpodWireDecoder again;
        again.SetTransactionIds(ids);
        int frames = 0;
        again.Feed(bytes.data(), bytes.size(), [&](const IpodWireFrame& g) {
            ++frames;
            if (g.Describe() != f.Describe())
                __builtin_trap();
        });
        if (frames != 1)
            __builtin_trap();
    });
    return 0;
}
