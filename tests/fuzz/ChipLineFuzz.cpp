// Feeds arbitrary bytes to the simulated chip as the driver's side of its line, whole and in pieces of
// varying size. Besides memory faults it traps when the pieces give other frames, answers or keys than
// the whole, or when a packet the chip took does not build back to the bytes it came from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/chip/SimChip.h"

namespace {

using velmora::sim::ChipPacket;
using velmora::sim::SimChip;

struct Run {
    std::vector<uint8_t> answers;
    std::vector<std::string> frames, keys;
    bool operator!=(const Run& o) const {
        return answers != o.answers || frames != o.frames || keys != o.keys;
    }
};

Run Feed(const uint8_t* p, size_t n, unsigned seed, bool split) {
    SimChip chip;
    chip.SetPower(true, 0);
    Run run;
    size_t at = 0;
    for (unsigned step = seed; at < n; step = step * 37 + 11) {
        const size_t take = split ? std::min<size_t>(1 + step % 97, n - at) : n;
        std::vector<uint8_t> out = chip.OnBytes(p + at, take, 0);
        run.answers.insert(run.answers.end(), out.begin(), out.end());
        at += take;
    }
    for (const SimChip::Frame& f : chip.Frames()) {
        if (f.bytes.size() > 4096 + 1)
            __builtin_trap();
        run.frames.push_back(f.direction + std::string(f.bytes.begin(), f.bytes.end()) + f.note);
        ChipPacket packet;
        std::string why;
        if (f.direction == "in" && ChipPacket::Parse(f.bytes, &packet, &why)) {
            std::vector<uint8_t> again = packet.Bytes();
            // An empty payload's CRC is not checked, as the driver does not: only its header must agree.
            const size_t compared = packet.payload.empty() ? std::min<size_t>(4, again.size()) : again.size();
            if (again.size() > f.bytes.size() ||
                !std::equal(again.begin(), again.begin() + static_cast<long>(compared), f.bytes.begin()))
                __builtin_trap();
        }
    }
    run.keys = chip.Keys();
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    if (Feed(data + 1, size - 1, data[0], false) != Feed(data + 1, size - 1, data[0], true))
        __builtin_trap();
    return 0;
}
