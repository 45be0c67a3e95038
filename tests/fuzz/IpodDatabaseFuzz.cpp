// Feeds arbitrary bytes through the simulated iPod's frame reader to its database (the first byte's low
// bit says ids on), with the default library. Besides memory faults it traps when a count differs from
// the records listed, when a record carries an index past its category or when a record comes for a
// page nobody asked for.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/ipod/IpodDatabase.h"
#include "sim/ipod/IpodWireDecoder.h"

namespace {

using velmora::sim::IpodDatabase;
using velmora::sim::IpodWireFrame;

uint32_t Be32(const std::vector<uint8_t>& p, size_t at) {
    return static_cast<uint32_t>(p[at]) << 24 | static_cast<uint32_t>(p[at + 1]) << 16 |
           static_cast<uint32_t>(p[at + 2]) << 8 | p[at + 3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static IpodDatabase database;
    database.Reset();
    velmora::sim::IpodWireDecoder decoder;
    decoder.SetTransactionIds(data[0] & 1);
    decoder.Feed(data + 1, size - 1, [&](const IpodWireFrame& f) {
        if (!f.fault.empty())
            return;
        const bool retrieve = f.lingo == 4 && f.command == 0x001A && f.params.size() == 9;
        const bool count = f.lingo == 4 && f.command == 0x0018 && f.params.size() == 1;
        const size_t listed = retrieve || count ? database.Records(f.params[0]).size() : 0;
        database.Handle(f, [&](uint8_t lingo, uint16_t command, std::vector<uint8_t> params) {
            if (lingo != 4)
                return;
            if (command == 0x0019 && (!count || params.size() != 4 || Be32(params, 0) != listed))
                __builtin_trap();
            if (command == 0x001B && (!retrieve || params.size() < 5 || Be32(params, 0) >= listed ||
                                      Be32(params, 0) < Be32(f.params, 1) || params.back() != 0))
                __builtin_trap();
        });
    });
    return 0;
}
