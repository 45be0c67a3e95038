// A USB drive's MAC file as the CarPlay adapter reads it: at most 256 bytes, not terminated, parsed for
// six bytes within their length. Besides memory faults (the bytes sit in a buffer of their own size)
// it traps when an accepted address does not come back the same from its stored twelve digits, or when
// a parse fails on a text that starts with the same address written plainly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "projection/HexBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256)
        size = 256;
    std::vector<char> text(data, data + size);
    BYTE bytes[6];
    if (ParseHexBytes(text.data(), static_cast<int>(text.size()), 6, bytes) != 0)
        return 0;
    std::string digits = FormatHexBytes(bytes, 6, FALSE);
    if (digits.size() != 12)
        __builtin_trap();
    BYTE again[6];
    if (ParseHexBytes(digits.data(), static_cast<int>(digits.size()), 6, again) != 0)
        __builtin_trap();
    for (int i = 0; i < 6; ++i)
        if (again[i] != bytes[i])
            __builtin_trap();
    std::string colons = FormatHexBytes(bytes, 6, TRUE) + "\r\n";
    if (ParseHexBytes(colons.c_str(), -1, 6, again) != 0)
        __builtin_trap();
    return 0;
}
