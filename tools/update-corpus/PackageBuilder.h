// Writes update packages field by field, right or wrong on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class PackageBuilder {
public:
    // The 12-byte header; the count is written as given, whatever entries follow.
    PackageBuilder& Header(int32_t fileCount, const std::string& magic = "INS");
    // An entry with its right check value plus crcDelta (a delta of -right gives 0).
    PackageBuilder& Entry(const std::u16string& name, const Bytes& data, int64_t crcDelta = 0);
    // An entry of raw fields: the lengths as stored, whatever the bytes after them.
    PackageBuilder& RawEntry(int32_t nameLength, const Bytes& name, int32_t dataLength, const Bytes& data,
                             uint32_t crc);
    PackageBuilder& Append(const Bytes& bytes);

    const Bytes& Get() const { return m_bytes; }
    // The check value the reader must compute for these fields.
    static uint32_t EntryCrc(const Bytes& name, const Bytes& data);
    static Bytes Utf16(const std::u16string& text);
    static Bytes Le32(uint32_t value);

private:
    Bytes m_bytes;
};
