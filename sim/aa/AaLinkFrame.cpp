/*
 * Builds the whole frame in memory or returns nothing, so a bad character late in the text never
 * leaves half a frame: "connect 1" becomes 00 09 and its nine characters.
 */
#include "sim/aa/AaLinkFrame.h"

namespace velmora::sim {

std::vector<uint8_t> AaLinkFrame::Encode(const std::string& text) {
    if (text.empty() || text.size() > kMaxText)
        return {};
    std::vector<uint8_t> bytes(2 + text.size());
    bytes[0] = static_cast<uint8_t>(text.size() >> 8);
    bytes[1] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (!IsPrintable(c))
            return {};
        bytes[2 + i] = c;
    }
    return bytes;
}

} // namespace velmora::sim
