/*
 * Turns a frame's fields into wire bytes and into a line of text. Encode builds the body first
 * because its size decides the form of the length, then adds the checksum; the fault appears only
 * in the text.
 */
#include "sim/ipod/IpodWireFrame.h"

#include <cstdio>

namespace velmora::sim {

std::vector<uint8_t> IpodWireFrame::Encode() const {
    std::vector<uint8_t> inner;
    inner.push_back(lingo);
    if (lingo == 4)
        inner.push_back(static_cast<uint8_t>(command >> 8));
    inner.push_back(static_cast<uint8_t>(command));
    if (hasTransaction) {
        inner.push_back(static_cast<uint8_t>(transaction >> 8));
        inner.push_back(static_cast<uint8_t>(transaction));
    }
    inner.insert(inner.end(), params.begin(), params.end());
    std::vector<uint8_t> out{0xFF, 0x55};
    const size_t n = inner.size();
    // The long form is a zero and two length bytes: 300 goes out as 00 01 2C, while 252 is still
    // the single byte FC.
    if (n > 252) {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(n >> 8));
    }
    out.push_back(static_cast<uint8_t>(n));
    uint8_t sum = 0;
    // Starts at index 2 because FF 55 is not part of the sum.
    for (size_t i = 2; i < out.size(); ++i)
        sum = static_cast<uint8_t>(sum + out[i]);
    for (uint8_t b : inner) {
        out.push_back(b);
        sum = static_cast<uint8_t>(sum + b);
    }
    // The negated sum makes length, body and checksum add up to 0 modulo 256.
    out.push_back(static_cast<uint8_t>(-sum));
    return out;
}

std::string IpodWireFrame::Describe() const {
    char head[48];
    if (lingo == 4)
        std::snprintf(head, sizeof(head), "0x%02X 0x%04X", lingo, command);
    else
        std::snprintf(head, sizeof(head), "0x%02X 0x%02X", lingo, command);
    std::string text = head;
    if (hasTransaction)
        text += " #" + std::to_string(transaction);
    for (uint8_t b : params) {
        // A space, two digits and the terminator fill the four bytes exactly.
        char hex[4];
        std::snprintf(hex, sizeof(hex), " %02X", b);
        text += hex;
    }
    if (!fault.empty())
        text += " (" + fault + ")";
    return text;
}

} // namespace velmora::sim
