/*
 * Stores the clock record as one fixed-size binary block: magic, offset, zone flag, zone. Load and
 * Save must agree on this layout, which uses the machine's own byte order and structure layout.
 * Load accepts a file only when size and magic both match; Save writes a side file and renames it.
 */
#include "ClockRecord.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "velmora/PrivateFolder.h"

namespace velmora {
namespace {

constexpr char kMagic[8] = {'V', 'C', 'L', 'O', 'C', 'K', '0', '1'};
// Changing any of these parts changes the size, and existing files then load as an empty record.
constexpr size_t kSize = sizeof kMagic + sizeof(int64_t) + sizeof(uint32_t) + sizeof(TIME_ZONE_INFORMATION);

std::string PathIn(const std::string& folder) {
    return folder + "/" + ClockRecord::kFileName;
}

} // namespace

ClockRecord ClockRecord::Load(const std::string& root) {
    ClockRecord record;
    if (root.empty())
        return record;
    std::ifstream in(PathIn(root + "/" + PrivateFolder::kName), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != kSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return record;
    const char* at = bytes.data() + sizeof kMagic;
    uint32_t hasZone = 0;
    // Copied bytewise because the fields are packed without padding: the zone starts at byte 20.
    std::memcpy(&record.offset, at, sizeof record.offset);
    std::memcpy(&hasZone, at + sizeof record.offset, sizeof hasZone);
    record.hasZone = hasZone == 1;
    if (record.hasZone) {
        std::memcpy(&record.zone, at + sizeof record.offset + sizeof hasZone, sizeof record.zone);
        // Ends both names at their last element, so a file without terminators cannot cause reads
        // past the arrays.
        record.zone.StandardName[31] = record.zone.DaylightName[31] = 0;
    }
    return record;
}

bool ClockRecord::Save(const std::string& root) const {
    std::string folder = root.empty() ? root : PrivateFolder::Ensure(root);
    if (folder.empty())
        return false;
    std::vector<char> bytes(kSize);
    char* at = bytes.data();
    uint32_t flag = hasZone ? 1 : 0;
    std::memcpy(at, kMagic, sizeof kMagic);
    std::memcpy(at + sizeof kMagic, &offset, sizeof offset);
    std::memcpy(at + sizeof kMagic + sizeof offset, &flag, sizeof flag);
    std::memcpy(at + sizeof kMagic + sizeof offset + sizeof flag, &zone, sizeof zone);
    std::string path = PathIn(folder), part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the check, so that a write error held back by buffering shows up here.
        out.flush();
        if (!out)
            return false;
    }
    // Done before the rename, so the record is already restricted when it gets its final name.
    PrivateFolder::Restrict(part);
    // On POSIX the rename replaces the old record in one step, so a reader finds the old file or
    // the new one.
    return std::rename(part.c_str(), path.c_str()) == 0;
}

} // namespace velmora
