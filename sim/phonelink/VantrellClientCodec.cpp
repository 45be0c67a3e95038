/*
 * Converts between command words and a fixed-size binary record, and writes a received record out
 * as text. Both directions use the same offsets: 32-bit values at 0, 8, 12, 16, 20 and 24, and
 * single bytes at 28 and 29. A change of layout must be made in both.
 */
#include "VantrellClientCodec.h"

#include <cerrno>
#include <cstdlib>

namespace velmora::sim {
namespace {

bool Number(const std::string& word, uint32_t max, uint32_t* value) {
    // Signs and leading spaces are refused because strtoull would accept them and wrap negative
    // numbers.
    if (word.empty() || word[0] == '-' || word[0] == '+' || word[0] == ' ')
        return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(word.c_str(), &end, 0);
    if (*end || errno == ERANGE || v > max)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

// Stores the lowest byte first whatever the host's order: 0x01020304 becomes 04 03 02 01.
void Put32(VantrellClientCodec::Record* record, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i)
        (*record)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* data, size_t at) {
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

} // namespace

bool VantrellClientCodec::Request(const std::vector<std::string>& words, Record* record, std::string* error) {
    if (words.size() != 2 && words.size() != 6 && words.size() != 8) {
        *error = "a request is TYPE VALUE [V12 V16 V20 V24 [B28 B29]]";
        return false;
    }
    // Leaves zeros in the optional fields not given and in the bytes that no word fills, such as 4
    // to 7.
    record->fill(0);
    for (size_t i = 0; i < words.size(); ++i) {
        const bool byte = i >= 6;
        uint32_t v = 0;
        if (!Number(words[i], byte ? 0xFF : 0xFFFFFFFF, &v)) {
            *error = "bad number '" + words[i] + "'";
            return false;
        }
        if (byte)
            (*record)[28 + (i - 6)] = static_cast<uint8_t>(v);
        else
            Put32(record, i == 0 ? 0 : 4 + 4 * i, v); // type at 0, value at 8, the four values from 12
    }
    return true;
}

std::string VantrellClientCodec::Text(const uint8_t* data, size_t size) {
    // The size check comes before any read, so the fixed offsets below stay within the data.
    if (!data || size != kRecordSize)
        return "size " + std::to_string(size);
    std::string text =
        "type " + std::to_string(Get32(data, 0)) + " value " + std::to_string(Get32(data, 8)) + " values";
    for (size_t at = 12; at <= 24; at += 4)
        text += " " + std::to_string(Get32(data, at));
    return text + " bytes " + std::to_string(data[28]) + " " + std::to_string(data[29]);
}

} // namespace velmora::sim
