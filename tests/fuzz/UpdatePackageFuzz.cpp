// Reads arbitrary bytes as an update package, the pieces going to a sink. Besides memory faults it traps
// when the reader asks for bytes outside the package, when a passed entry's pieces are not its bytes in
// the package, when a passed entry's check value is 0 or not the sum of its fields' CRC-32s, or when the
// package counts as installable without every entry read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Crc32.h"
#include "factory/UpdatePackageReader.h"

namespace {

DWORD Crc(const uint8_t* data, size_t n) {
    return CalcCRC32(0, data, n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CUpdatePackageReader reader(
        [&](uint64_t offset, void* out, size_t n) -> size_t {
            if (offset > size)
                __builtin_trap();
            n = std::min<size_t>(n, size - offset);
            std::memcpy(out, data + offset, n);
            return n;
        },
        size);
    std::vector<uint8_t> pieces;
    bool mismatch = false;
    const PackageCheck check = reader.Check([&](const PackageEntry& entry, const BYTE* bytes, size_t n) {
        if (n == 0) {
            mismatch |= pieces.size() != entry.dataLength ||
                        std::memcmp(pieces.data(), data + entry.dataOffset, pieces.size()) != 0;
            pieces.clear();
        } else {
            pieces.insert(pieces.end(), bytes, bytes + n);
        }
        return true;
    });
    if (mismatch)
        __builtin_trap();
    for (size_t i = 0; i < check.entries.size(); ++i) {
        const PackageEntry& entry = check.entries[i];
        const bool refused = i + 1 == check.entries.size() && check.error == 7;
        if (entry.kind == PackageEntryKind::Unknown || refused)
            continue;
        if (entry.dataOffset + entry.dataLength + 4 > size || entry.storedCrc == 0)
            __builtin_trap();
        const DWORD sum =
            Crc(data + entry.nameOffset - 4, 4) + Crc(data + entry.nameOffset, entry.nameLength) +
            Crc(data + entry.dataOffset - 4, 4) + Crc(data + entry.dataOffset, entry.dataLength);
        if (sum != entry.storedCrc || entry.nameLength > CUpdatePackageReader::kMaxNameBytes)
            __builtin_trap();
    }
    if (check.Installable() && (check.error || check.entries.size() != static_cast<size_t>(check.fileCount)))
        __builtin_trap();
    return 0;
}
