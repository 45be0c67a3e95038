/*
 * Walks the package from offset 12, one entry after another, and stops at the first failure. Check
 * owns the offset, ReadEntry moves it past the fields it has taken, and ReadData streams the data
 * in pieces so that a large file is not held in memory whole. The sink therefore receives data
 * before its check value is known and must treat it as provisional until the closing call with no
 * bytes. A stop by the sink or by keepGoing leaves error at 0, and field tells the two apart.
 */
#include "UpdatePackageReader.h"

#include <array>
#include <cstring>

#include "base/Crc32.h"

namespace {

constexpr uint64_t kHeaderBytes = 12;

// Returns false so that a caller can record the failure and leave in one statement.
bool Fail(PackageCheck& check, BYTE error, PackageField field) {
    check.error = error;
    check.field = field;
    return false;
}

// Folds A to Z and leaves other characters as they are, so the comparison does not depend on a
// locale.
char16_t Folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameName(const std::u16string& name, std::u16string_view known) {
    if (name.size() != known.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (Folded(name[i]) != Folded(known[i]))
            return false;
    return true;
}

// An empty function means nobody wants to stop the reading.
bool Continues(const CUpdatePackageReader::KeepGoing& keepGoing) {
    return !keepGoing || keepGoing();
}

} // namespace

bool PackageCheck::Installable() const {
    // A run stopped by keepGoing has error 0 but fewer entries than the header announced, so the
    // count has to match too. The test for a negative count comes before the cast, which would
    // turn it into a huge number.
    if (error || cfgSizeWrong || fileCount < 0 || entries.size() != static_cast<size_t>(fileCount))
        return false;
    // A package with nothing but "res.bin" and unknown names ends in FALSE here, as does one with
    // a count of 0.
    for (const PackageEntry& entry : entries)
        if (entry.kind != PackageEntryKind::Unknown && entry.kind != PackageEntryKind::Res)
            return true;
    return false;
}

PackageEntryKind CUpdatePackageReader::KindOf(const std::u16string& name) {
    static constexpr std::pair<std::u16string_view, PackageEntryKind> kKnown[] = {
        {u"oem.cfg", PackageEntryKind::OemCfg},
        {u"EBOOT.nb0", PackageEntryKind::Eboot},
        {u"startup.raw", PackageEntryKind::StartupRaw},
        {u"manifest.bin", PackageEntryKind::Manifest},
        {u"res.bin", PackageEntryKind::Res}};
    for (const auto& [known, kind] : kKnown)
        if (SameName(name, known))
            return kind;
    return PackageEntryKind::Unknown;
}

PackageCheck CUpdatePackageReader::Check(const DataSink& sink, const KeepGoing& keepGoing) {
    PackageCheck check;
    std::array<BYTE, kHeaderBytes> header{};
    const size_t got = m_read(0, header.data(), header.size());
    // The signature is judged first: a short file that does start with "INS" gets 2 below,
    // anything else gets 5.
    if (got < 3 || std::memcmp(header.data(), "INS", 3) != 0) {
        Fail(check, 5, PackageField::Header);
        return check;
    }
    if (got != header.size()) {
        Fail(check, 2, PackageField::Header);
        return check;
    }
    // The count is the four bytes at offset 4. If it is 0 or negative the loop does not run and
    // error stays 0, so callers need Installable() as well as the error code.
    std::memcpy(&check.fileCount, header.data() + 4, sizeof check.fileCount);
    uint64_t at = kHeaderBytes;
    for (LONG left = check.fileCount; left > 0; --left) {
        if (!Continues(keepGoing)) {
            Fail(check, 0, PackageField::Stopped);
            break;
        }
        if (!ReadEntry(check, at, sink, keepGoing))
            break;
    }
    return check;
}

bool CUpdatePackageReader::ReadLength(uint64_t at, LONG* value, DWORD* crc) {
    BYTE stored[4];
    if (m_read(at, stored, sizeof stored) != sizeof stored)
        return false;
    std::memcpy(value, stored, sizeof stored);
    *crc = CalcCRC32(0, stored, sizeof stored);
    return true;
}

bool CUpdatePackageReader::ReadEntry(PackageCheck& check, uint64_t& at, const DataSink& sink,
                                     const KeepGoing& keepGoing) {
    LONG nameLength = 0, dataLength = 0;
    DWORD nameLengthCrc = 0, dataLengthCrc = 0;
    if (!ReadLength(at, &nameLength, &nameLengthCrc))
        return Fail(check, 2, PackageField::NameLength);
    // The name's room is 512 bytes with a terminator: anything longer is refused before it is read.
    if (nameLength <= 0 || static_cast<uint32_t>(nameLength) > kMaxNameBytes)
        return Fail(check, 6, PackageField::NameLength);
    at += 4;
    std::vector<BYTE> nameBytes(static_cast<size_t>(nameLength));
    if (m_read(at, nameBytes.data(), nameBytes.size()) != nameBytes.size())
        return Fail(check, 2, PackageField::Name);
    at += nameBytes.size();
    if (!ReadLength(at, &dataLength, &dataLengthCrc))
        return Fail(check, 2, PackageField::DataLength);
    if (dataLength <= 0)
        return Fail(check, 6, PackageField::DataLength);
    at += 4;
    // The data and its check value must lie inside the package before any of it is taken.
    if (m_size < at || m_size - at < static_cast<uint64_t>(dataLength) + 4)
        return Fail(check, 2, PackageField::Data);

    PackageEntry entry;
    // Low byte first: 6F 00 becomes "o". An odd last byte is left out of the name but still counts
    // in the CRC.
    for (size_t i = 0; i + 1 < nameBytes.size(); i += 2)
        entry.name.push_back(static_cast<char16_t>(nameBytes[i] | nameBytes[i + 1] << 8));
    entry.kind = KindOf(entry.name);
    // Here at is just past the data length. For "oem.cfg" as first entry, 14 name bytes, at is 34
    // and the name starts at 34 - 4 - 14 = 16.
    entry.nameOffset = at - 4 - nameBytes.size();
    entry.nameLength = static_cast<uint32_t>(nameLength);
    entry.dataOffset = at;
    entry.dataLength = static_cast<uint32_t>(dataLength);
    // Steps over the data to fetch the stored check value first; ReadData goes back using
    // dataOffset.
    at += entry.dataLength;
    BYTE stored[4];
    if (m_read(at, stored, sizeof stored) != sizeof stored)
        return Fail(check, 2, PackageField::Crc);
    std::memcpy(&entry.storedCrc, stored, sizeof stored);
    at += 4;
    if (entry.kind == PackageEntryKind::Unknown) {
        // Skipped unread: its data is never looked at.
        check.entries.push_back(std::move(entry));
        return true;
    }

    DWORD dataCrc = 0;
    if (!ReadData(entry, &dataCrc, check, sink, keepGoing))
        return false;
    // Four separate CRCs, each started from 0, are added as 32-bit values, and an overflow wraps.
    // It is not one CRC over the joined bytes.
    entry.computedCrc =
        nameLengthCrc + CalcCRC32(0, nameBytes.data(), nameBytes.size()) + dataLengthCrc + dataCrc;
    // A stored 0 is refused even if the sum is 0. The failed entry is still listed, with both
    // values for the caller to compare.
    if (entry.storedCrc == 0 || entry.storedCrc != entry.computedCrc) {
        check.entries.push_back(std::move(entry));
        return Fail(check, 7, PackageField::Crc);
    }
    // A wrong size is no error code: the entry still gets its closing sink call and is listed,
    // then the FALSE at the end stops the loop.
    if (entry.kind == PackageEntryKind::OemCfg && entry.dataLength != kOemCfgBytes)
        check.cfgSizeWrong = true;
    if (sink && !sink(entry, nullptr, 0)) {
        check.entries.push_back(std::move(entry));
        return Fail(check, 0, PackageField::Sink);
    }
    check.entries.push_back(std::move(entry));
    return !check.cfgSizeWrong;
}

bool CUpdatePackageReader::ReadData(const PackageEntry& entry, DWORD* crc, PackageCheck& check,
                                    const DataSink& sink, const KeepGoing& keepGoing) {
    // ReadEntry has refused a length of 0, so the buffer is never empty; an empty one would keep n
    // at 0 and the loop would not end. 2.5 MiB are read as 1, 1 and 0.5 MiB.
    std::vector<BYTE> piece(std::min<size_t>(entry.dataLength, kPieceBytes));
    for (uint64_t done = 0; done < entry.dataLength;) {
        if (!Continues(keepGoing))
            return Fail(check, 0, PackageField::Stopped);
        const size_t n = static_cast<size_t>(std::min<uint64_t>(entry.dataLength - done, piece.size()));
        if (m_read(entry.dataOffset + done, piece.data(), n) != n)
            return Fail(check, 2, PackageField::Data);
        *crc = CalcCRC32(*crc, piece.data(), n);
        if (sink && !sink(entry, piece.data(), n))
            return Fail(check, 0, PackageField::Sink);
        done += n;
    }
    return true;
}
