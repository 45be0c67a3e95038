// Feeds arbitrary bytes to the iPod link's frame reader. Besides memory faults it traps when splitting
// the same bytes into other pieces changes the bodies or the dropped count, when a body is too short for
// its command id, and when a body read back does not frame again to bytes the reader takes as the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "projection/iap/CIapFrameCodec.h"
#include "projection/iap/CIapFrameReader.h"
#include "projection/iap/CIapMessageFactory.h"

namespace {

using Bytes = std::vector<BYTE>;

struct Run {
    CIapFrameReader reader;
    std::vector<Bytes> bodies;

    void Feed(const uint8_t* p, size_t n) {
        reader.Feed(p, n, [this](Bytes& body) { bodies.push_back(body); });
    }
};

void CheckBody(const Bytes& body) {
    const size_t least = body[0] == kIapLingoExtended ? 3 : 2;
    if (body.size() < least || body.size() > 0xFFFF)
        __builtin_trap();
    CIapPacket packet;
    packet.SetLingoId(body[0]);
    packet.SetCommandId(body[0] == kIapLingoExtended ? static_cast<WORD>(body[1] << 8 | body[2]) : body[1]);
    packet.SetPayload(Bytes(body.begin() + static_cast<long>(least), body.end()));
    Run again;
    const Bytes frame = CIapFrameCodec::Encode(packet, false);
    again.Feed(frame.data(), frame.size());
    if (again.bodies.size() != 1 || again.bodies[0] != body)
        __builtin_trap();
    Bytes stripped = body;
    bool ids = true;
    CIapFrameCodec::StripTransactionId(stripped, ids);
    CIapMessageFactory::Create(stripped);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t seed = data[0];
    const uint8_t* bytes = data + 1;
    const size_t n = size - 1;

    Run whole;
    whole.Feed(bytes, n);
    Run split;
    size_t at = 0;
    for (unsigned step = seed; at < n; step = step * 37 + 11) {
        const size_t take = std::min<size_t>(1 + step % 300, n - at);
        split.Feed(bytes + at, take);
        at += take;
    }
    if (whole.bodies != split.bodies || whole.reader.Dropped() != split.reader.Dropped())
        __builtin_trap();
    for (const auto& body : whole.bodies)
        CheckBody(body);
    return 0;
}
