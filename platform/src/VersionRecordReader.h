// Finds and reads the version record (velmora/VersionRecord.h) in a file's bytes. Pure: bytes in,
// offsets out; every length is checked against what is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

class VersionRecordReader {
public:
    static constexpr size_t kHeader = 8 + 4 + 52 + 6;

    // The first well-formed record in data: its offset and length.
    static bool Find(const uint8_t* data, size_t size, size_t* offset, size_t* length);
    // True when block (size bytes) is a well-formed record.
    static bool Valid(const uint8_t* block, size_t size);
    // The value of a query path in a well-formed block: its offset and length (bytes for "\" and the
    // translation, characters for a text).
    static bool Query(const uint8_t* block, size_t size, const std::u16string& path, size_t* offset,
                      unsigned* length);
};

} // namespace velmora
