// A phone's address as text: "AB:CD:EF:12:34:56" (or without separators), most significant byte first.
#pragma once

#include <string>

#include "sim/bt/PhoneFrame.h"

namespace velmora::sim {

class PhoneAddressText {
public:
    static std::string Format(const PhoneAddress& address, bool colons = true);
    // Twelve hex digits, ':' and '-' between them ignored.
    static bool Parse(const std::string& text, PhoneAddress* address);
};

} // namespace velmora::sim
