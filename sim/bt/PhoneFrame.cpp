/*
 * Builds frames and turns them into the bytes PhoneFrameDecoder cuts apart again, so layout, byte
 * order and checked range must change in both places together.
 */
#include "sim/bt/PhoneFrame.h"

namespace velmora::sim {

PhoneFrame PhoneFrame::Text(PhoneFrameKind kind, const PhoneAddress& address, const std::string& text) {
    PhoneFrame frame;
    frame.kind = kind;
    frame.address = address;
    frame.payload.assign(text.begin(), text.end());
    return frame;
}

std::vector<uint8_t> PhoneFrame::Encode() const {
    if (payload.size() > kMaxPayload)
        return {};
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + payload.size() + kCheckSize);
    out.push_back(kMarker0);
    out.push_back(kMarker1);
    out.push_back(static_cast<uint8_t>(kind));
    out.insert(out.end(), address.begin(), address.end());
    // Lowest byte first: a length of 300 goes out as 2C 01 00 00.
    const uint32_t n = static_cast<uint32_t>(payload.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(n >> shift));
    out.insert(out.end(), payload.begin(), payload.end());
    // The two marker bytes stay outside the check.
    const uint16_t check = Fletcher16(out.data() + 2, out.size() - 2);
    out.push_back(static_cast<uint8_t>(check));
    out.push_back(static_cast<uint8_t>(check >> 8));
    return out;
}

// Both sums stay below 255, so each fits one byte: the bytes 1, 2 give a = 3 and b = 1 + 3 = 4,
// hence 0x0403.
uint16_t PhoneFrame::Fletcher16(const uint8_t* data, size_t size) {
    uint32_t a = 0, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 255;
        b = (b + a) % 255;
    }
    return static_cast<uint16_t>((b << 8) | a);
}

// A range test, so kinds must stay contiguous, and one added after VCard needs the upper bound
// moved.
bool PhoneFrame::IsKnownKind(uint8_t kind) {
    return kind >= static_cast<uint8_t>(PhoneFrameKind::Control) &&
           kind <= static_cast<uint8_t>(PhoneFrameKind::VCard);
}

} // namespace velmora::sim
