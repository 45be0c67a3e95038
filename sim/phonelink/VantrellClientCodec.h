// The Vantrell client's side of its 32-byte records (little-endian): a request made from command words,
// and a record the shell sent back written as a record line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

class VantrellClientCodec {
public:
    static constexpr size_t kRecordSize = 32;
    using Record = std::array<uint8_t, kRecordSize>;

    // words: TYPE VALUE [V12 V16 V20 V24 [B28 B29]], numbers in decimal or 0x hex (the bytes up to 255).
    // False with *error for a bad word or count.
    static bool Request(const std::vector<std::string>& words, Record* record, std::string* error);
    // "type T value V values A B C D bytes X Y" for a 32-byte record, "size N" for any other size.
    static std::string Text(const uint8_t* data, size_t size);
};

} // namespace velmora::sim
