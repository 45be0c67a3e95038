/*
 * Converts between the stored address, least significant byte first, and its text, most
 * significant first, which is why both directions reverse the byte order.
 */
#include "sim/bt/PhoneAddressText.h"

#include <algorithm>
#include <cctype>

namespace velmora::sim {

std::string PhoneAddressText::Format(const PhoneAddress& address, bool colons) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 5; i >= 0; --i) {
        out += digits[address[i] >> 4];
        out += digits[address[i] & 15];
        if (colons && i > 0)
            out += ':';
    }
    return out;
}

bool PhoneAddressText::Parse(const std::string& text, PhoneAddress* address) {
    std::string hex;
    for (char c : text)
        if (c != ':' && c != '-')
            hex += c;
    if (hex.size() != 12 ||
        !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return false;
    // The first pair lands in byte 5: "AB:CD:EF:12:34:56" gives address[5] = 0xAB and address[0] =
    // 0x56. The check above keeps std::stoi from throwing.
    for (int i = 0; i < 6; ++i)
        (*address)[5 - i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return true;
}

} // namespace velmora::sim
