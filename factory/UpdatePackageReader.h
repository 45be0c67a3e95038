// The update package "update.bin": a 12-byte header starting "INS", then entries of a name (UTF-16LE),
// data and a check value, the sum of four CRC-32s. The reader only decodes; where the bytes come from
// and where the verified data goes are the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windows.h"

enum class PackageEntryKind { Unknown, OemCfg, Eboot, StartupRaw, Manifest, Res };

struct PackageEntry {
    std::u16string name;
    PackageEntryKind kind = PackageEntryKind::Unknown;
    uint64_t nameOffset = 0;
    uint32_t nameLength = 0;
    uint64_t dataOffset = 0;
    uint32_t dataLength = 0;
    DWORD storedCrc = 0;
    DWORD computedCrc = 0;
};

// Where reading stopped: the field that came short or was refused.
enum class PackageField { None, Header, NameLength, Name, DataLength, Data, Crc, Sink, Stopped };

struct PackageCheck {
    // The update panel's codes: 0, 2 a read came short or a length reaches past the end, 5 not "INS",
    // 6 a length of 0, negative or a name over 510 bytes, 7 a check value of 0 or wrong.
    BYTE error = 0;
    PackageField field = PackageField::None;
    LONG fileCount = 0;
    // Every entry taken whole, in package order, the unknown ones too.
    std::vector<PackageEntry> entries;
    // "oem.cfg" passed its check value but is not 254 bytes.
    bool cfgSizeWrong = false;

    // Every entry read and passed, and at least one of them is installed.
    bool Installable() const;
};

class CUpdatePackageReader {
public:
    static constexpr uint32_t kMaxNameBytes = 510;
    static constexpr uint32_t kOemCfgBytes = 254;
    static constexpr size_t kPieceBytes = 1 << 20;

    // Up to n bytes at an offset; fewer at the end.
    using ReadAt = std::function<size_t(uint64_t offset, void* out, size_t n)>;
    // A piece of a known entry's data as it is checked; false stops the reading. The pieces of an
    // entry come in order, and a last call with no bytes says the entry passed.
    using DataSink = std::function<bool(const PackageEntry& entry, const BYTE* data, size_t n)>;
    // Asked between steps; false stops the reading.
    using KeepGoing = std::function<bool()>;

    CUpdatePackageReader(ReadAt read, uint64_t size) : m_read(std::move(read)), m_size(size) {}

    PackageCheck Check(const DataSink& sink = {}, const KeepGoing& keepGoing = {});

    // Known names compare whole and without regard to case.
    static PackageEntryKind KindOf(const std::u16string& name);

private:
    bool ReadEntry(PackageCheck& check, uint64_t& at, const DataSink& sink, const KeepGoing& keepGoing);
    bool ReadLength(uint64_t at, LONG* value, DWORD* crc);
    // The data's CRC-32, handing each piece to the sink; false when a read came short or it stopped.
    bool ReadData(const PackageEntry& entry, DWORD* crc, PackageCheck& check, const DataSink& sink,
                  const KeepGoing& keepGoing);

    ReadAt m_read;
    uint64_t m_size;
};
