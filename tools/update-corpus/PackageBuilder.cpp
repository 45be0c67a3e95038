/*
 * Appends a package's parts to one byte buffer in the order of the calls: the header, then the
 * entries. Entry works out the lengths and the check value and hands them to RawEntry, which
 * stores what it is given without comparing lengths to bytes. Each step returns the builder, so
 * calls chain.
 */
#include "PackageBuilder.h"

#include "base/Crc32.h"

namespace {

uint32_t Crc(const Bytes& bytes) {
    return CalcCRC32(0, bytes.data(), bytes.size());
}

} // namespace

Bytes PackageBuilder::Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// Low byte first, two bytes a unit, no terminator: "res.bin" gives 14 bytes.
Bytes PackageBuilder::Utf16(const std::u16string& text) {
    Bytes bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// A sum of four separate CRCs, wrapping at 32 bits, not one CRC over the joined fields.
uint32_t PackageBuilder::EntryCrc(const Bytes& name, const Bytes& data) {
    return Crc(Le32(static_cast<uint32_t>(name.size()))) + Crc(name) +
           Crc(Le32(static_cast<uint32_t>(data.size()))) + Crc(data);
}

PackageBuilder& PackageBuilder::Header(int32_t fileCount, const std::string& magic) {
    // Bytes 0 to 2 hold the magic and 4 to 7 the count; byte 3 and the last four stay zero. A
    // longer magic is cut.
    Bytes header(12, 0);
    for (size_t i = 0; i < 3 && i < magic.size(); ++i)
        header[i] = static_cast<uint8_t>(magic[i]);
    const Bytes count = Le32(static_cast<uint32_t>(fileCount));
    std::copy(count.begin(), count.end(), header.begin() + 4);
    return Append(header);
}

PackageBuilder& PackageBuilder::Entry(const std::u16string& name, const Bytes& data, int64_t crcDelta) {
    const Bytes nameBytes = Utf16(name);
    // The sum is made in 64 bits and then cut to 32, so a delta of -1 on 0 stores 0xFFFFFFFF.
    return RawEntry(static_cast<int32_t>(nameBytes.size()), nameBytes, static_cast<int32_t>(data.size()),
                    data, static_cast<uint32_t>(EntryCrc(nameBytes, data) + crcDelta));
}

PackageBuilder& PackageBuilder::RawEntry(int32_t nameLength, const Bytes& name, int32_t dataLength,
                                         const Bytes& data, uint32_t crc) {
    Append(Le32(static_cast<uint32_t>(nameLength)));
    Append(name);
    Append(Le32(static_cast<uint32_t>(dataLength)));
    Append(data);
    return Append(Le32(crc));
}

PackageBuilder& PackageBuilder::Append(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}
