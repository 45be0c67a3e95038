/*
 * Reads at most six digits, so the value cannot overflow: "000042" gives 42, and a failure leaves
 * *passkey untouched.
 */
#include "sim/bt/PasskeyText.h"

namespace velmora::sim {

bool PasskeyText::Parse(const std::string& text, uint32_t* passkey) {
    if (text.empty() || text.size() > 6)
        return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    *passkey = value;
    return true;
}

} // namespace velmora::sim
