// Reads arbitrary bytes as the chip's side of the serial line, cut into reads of the sizes the first
// bytes give. Besides memory faults it traps when a packet is longer than the frame buffer, or when a
// packet that parses does not build back to the same bytes and frame back to what decodes to it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/BcspPacket.h"
#include "drivers/BcspSlip.h"
#include "drivers/BcspSlipDecoder.h"
#include "FuzzInput.h"

namespace {

void CheckPacket(const uint8_t* p, size_t n) {
    if (n == 0 || n > kBcspFrameBytes)
        __builtin_trap();
    BcspHeader h;
    const uint8_t* payload = nullptr;
    if (ParseBcspPacket(p, n, &h, &payload) != ERROR_SUCCESS)
        return;
    std::vector<uint8_t> again;
    if (!BuildBcspPacket(h, payload, h.length, &again))
        __builtin_trap();
    // An empty payload's CRC is not checked, so only the part before it must match.
    size_t compare = h.length ? again.size() : 4;
    if (again.size() > n || !std::equal(again.begin(), again.begin() + compare, p))
        __builtin_trap();
    static uint8_t frame[kBcspFrameBytes * 2 + 2];
    size_t framed = SlipEncodeBcsp(again.data(), again.size(), frame, sizeof(frame));
    std::vector<uint8_t> decoded;
    CBcspSlipDecoder redo([&](const uint8_t* q, size_t m) { decoded.assign(q, q + m); });
    redo.Feed(frame, framed);
    if (again.size() <= kBcspFrameBytes && decoded != again)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    size_t chunk = 1 + in.Byte() % 64;
    CBcspSlipDecoder decoder(CheckPacket);
    while (in.Left()) {
        auto run = in.Bytes(chunk);
        decoder.Feed(run.data(), run.size());
    }
    return 0;
}
