// The passkey of a phone's pairing request as the phone's line gives it: one to six decimal digits
// (a numeric comparison shows 000000 to 999999). Anything else is no passkey.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::sim {

class PasskeyText {
public:
    static constexpr uint32_t kMax = 999999;
    static bool Parse(const std::string& text, uint32_t* passkey);
};

} // namespace velmora::sim
