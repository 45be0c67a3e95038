/*
 * Multi-byte values are read high byte first, and each offset is checked against the body's size
 * before a byte is touched, so short bodies need no check by the caller.
 */
#include "projection/iap/IapBody.h"

#include <algorithm>

std::optional<BYTE> IapBody::Byte(const std::vector<BYTE>& body, size_t at) {
    if (at >= body.size())
        return std::nullopt;
    return body[at];
}

std::optional<WORD> IapBody::Word(const std::vector<BYTE>& body, size_t at) {
    // The size is tested first because size() - 2 is unsigned and would wrap for a body of 0 or 1
    // byte. A 3-byte body allows offsets 0 and 1.
    if (body.size() < 2 || at > body.size() - 2)
        return std::nullopt;
    return static_cast<WORD>(body[at] << 8 | body[at + 1]);
}

std::optional<DWORD> IapBody::Dword(const std::vector<BYTE>& body, size_t at) {
    if (body.size() < 4 || at > body.size() - 4)
        return std::nullopt;
    return static_cast<DWORD>(body[at]) << 24 | static_cast<DWORD>(body[at + 1]) << 16 |
           static_cast<DWORD>(body[at + 2]) << 8 | body[at + 3];
}

std::string IapBody::Text(const std::vector<BYTE>& body, size_t from) {
    if (from >= body.size())
        return {};
    const auto end = std::find(body.begin() + static_cast<long>(from), body.end(), 0);
    return std::string(body.begin() + static_cast<long>(from), end);
}
