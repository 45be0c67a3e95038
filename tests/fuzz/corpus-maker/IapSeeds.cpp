// Seeds of the iPod stack's decoders: frames as the iPod sends them, whole, noisy, corrupt and long.
#include <string>

#include "Seeds.h"

namespace {

// A frame of the body (lingo, command id, parameters) with its length and checksum.
Bytes Frame(const Bytes& body) {
    Bytes frame{0xFF, 0x55};
    const size_t n = body.size();
    if (n >= 253) {
        frame.push_back(0x00);
        frame.push_back(static_cast<uint8_t>(n >> 8));
    }
    frame.push_back(static_cast<uint8_t>(n));
    unsigned sum = (n & 0xFF) + (n >> 8);
    for (uint8_t b : body) {
        frame.push_back(b);
        sum += b;
    }
    frame.push_back(static_cast<uint8_t>(0x100 - (sum & 0xFF)));
    return frame;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

void AddIapSeeds(SeedSet& seeds) {
    seeds.Target("iap_frame_reader_fuzz");
    const Bytes ack = Frame({0x00, 0x02, 0x00, 0x38});
    const Bytes record =
        Frame({0x04, 0x00, 0x1B, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 'R', 'o', 'c', 'k', 0x00});
    const Bytes status =
        Frame({0x04, 0x00, 0x1D, 0x00, 0x04, 0x00, 0x03, 0x0D, 0x40, 0x00, 0x00, 0x27, 0x10, 0x01});
    Bytes bad = ack;
    bad.back() ^= 0x5A;
    Bytes art{0x04, 0x00, 0x11, 0x00, 0x05, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20};
    art.resize(600, 0x7E);
    seeds.Add("ack", Join({{0x00}, ack}));
    seeds.Add("record-and-status", Join({{0x03}, record, status}));
    seeds.Add("noise-bad-good", Join({{0x11, 0xFF, 0x00, 0x55, 0x01}, bad, ack}));
    seeds.Add("long-artwork", Join({{0x40}, Frame(art), ack}));
    seeds.Add("empty-and-short",
              Join({{0x07, 0xFF, 0x55, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x55, 0x02, 0x04, 0x00, 0xFA}, ack}));
}
