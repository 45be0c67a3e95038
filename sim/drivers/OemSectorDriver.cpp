/*
 * Serves the unit's OEM sector from a file, along with an OS version and a unit id. Reads load the
 * whole file afresh and writes replace it whole, so no copy of the sector is kept in memory
 * between requests. The mutex makes each load, change and store one step; the methods ending in
 * Locked expect it to be held. Tests or tools can make reads and writes fail, or set the version
 * answer, through the setters.
 */
#include "sim/drivers/OemSectorDriver.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sim/frame/SimPaths.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {
namespace {

constexpr char16_t kOsVersion[] = u"VELMORA-SIM-OS 1.0";
constexpr BYTE kUnitId[16] = {'V', 'E', 'L', 'M', 'O', 'R', 'A', '-', 'S', 'I', 'M', '-', '0', '0', '0', '1'};

} // namespace

std::string OemSectorDriver::SectorFile(const std::string& root) {
    return SimPaths::Dir(root) + "/oem-sector.bin";
}

OemSectorDriver::OemSectorDriver(std::string sectorFile) : m_file(std::move(sectorFile)) {}

DWORD OemSectorDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    ++m_openContexts;
    // Each open gets a new number, but no request looks at it; Close just lowers the count.
    return m_nextContext++;
}

BOOL OemSectorDriver::Close(DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    --m_openContexts;
    return TRUE;
}

BOOL OemSectorDriver::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                                DWORD* returned) {
    *returned = 0;
    switch (code) {
    case kReadSector:
        return ReadSector(out, outSize, returned);
    case kWriteSector:
        return WriteSector(in, inSize);
    case kSetPowerStatus:
        return SetPowerStatus(in, inSize);
    case kGetOsVersion: {
        std::lock_guard<std::mutex> g(m_lock);
        // An empty m_osVersion selects the built-in answer, whose sizeof includes the ending null:
        // 19 units of 2 bytes, 38 in all. A set answer is sent at its own length, with no null
        // added.
        if (m_osVersion.empty())
            return CopyOut(kOsVersion, sizeof(kOsVersion), out, outSize, returned);
        return CopyOut(m_osVersion.data(), static_cast<DWORD>(m_osVersion.size() * sizeof(char16_t)), out,
                       outSize, returned);
    }
    case kGetUnitId:
        return CopyOut(kUnitId, sizeof(kUnitId), out, outSize, returned);
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
}

BOOL OemSectorDriver::ReadSector(void* out, DWORD outSize, DWORD* returned) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_failReads) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    std::vector<BYTE> sector = LoadLocked();
    return CopyOut(sector.data(), kSectorSize, out, outSize, returned);
}

BOOL OemSectorDriver::WriteSector(const void* in, DWORD inSize) {
    // The size must match exactly; a partial sector is refused rather than padded.
    if (!in || inSize != kSectorSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(m_lock);
    auto* bytes = static_cast<const BYTE*>(in);
    // m_failWrites is tested first, so a simulated failure leaves the file untouched.
    if (m_failWrites || !StoreLocked(std::vector<BYTE>(bytes, bytes + kSectorSize))) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    // Counts successful whole-sector writes; SetPowerStatus does not add to it.
    ++m_sectorWrites;
    return TRUE;
}

BOOL OemSectorDriver::SetPowerStatus(const void* in, DWORD inSize) {
    if (!in || inSize != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(m_lock);
    // The load and the store share one lock, so a sector write cannot slip between them and be
    // lost. m_failReads has no effect here.
    std::vector<BYTE> sector = LoadLocked();
    sector[kPowerStatusOffset] = *static_cast<const BYTE*>(in);
    if (m_failWrites || !StoreLocked(sector)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

BOOL OemSectorDriver::CopyOut(const void* data, DWORD size, void* out, DWORD outSize, DWORD* returned) {
    // A larger buffer is fine; a smaller one gets nothing, and the returned count stays at the 0
    // set by IoControl.
    if (!out || outSize < size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(out, data, size);
    *returned = size;
    return TRUE;
}

void OemSectorDriver::FailWrites(bool fail) {
    std::lock_guard<std::mutex> g(m_lock);
    m_failWrites = fail;
}

void OemSectorDriver::SetOsVersion(const std::u16string& answer) {
    std::lock_guard<std::mutex> g(m_lock);
    m_osVersion = answer;
}

void OemSectorDriver::FailReads(bool fail) {
    std::lock_guard<std::mutex> g(m_lock);
    m_failReads = fail;
}

int OemSectorDriver::OpenContexts() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_openContexts;
}

int OemSectorDriver::SectorWrites() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_sectorWrites;
}

// Reads the file directly, so it works even while FailReads makes the control fail.
std::vector<BYTE> OemSectorDriver::Sector() const {
    std::lock_guard<std::mutex> g(m_lock);
    return LoadLocked();
}

void OemSectorDriver::SetSector(const std::vector<BYTE>& sector) {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<BYTE> whole(sector);
    // Short input is padded with zeros and long input cut, since a stored sector is always
    // kSectorSize bytes.
    whole.resize(kSectorSize, 0);
    StoreLocked(whole);
}

std::string OemSectorDriver::FileLocked() const {
    // Looked up at each call, so without a fixed file the sector follows a change of root.
    return m_file.empty() ? SectorFile(Config().root) : m_file;
}

std::vector<BYTE> OemSectorDriver::LoadLocked() const {
    std::ifstream in(FileLocked(), std::ios::binary);
    // A missing file stands for a new unit: zeros but for the backlight byte. Nothing is written
    // until the first store.
    if (!in) {
        std::vector<BYTE> blank(kSectorSize, 0);
        blank[kBacklightOffset] = kNewUnitBacklight;
        return blank;
    }
    std::vector<BYTE> sector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Callers index and copy up to kSectorSize, so a short file must be filled up here.
    sector.resize(kSectorSize, 0);
    return sector;
}

bool OemSectorDriver::StoreLocked(const std::vector<BYTE>& sector) {
    // Written aside and renamed over, so a power cut leaves the old sector or the new one.
    std::string file = FileLocked();
    std::error_code ec;
    // The default file lives in the platform's private folder, which Ensure prepares; a file given
    // to the constructor may need its parent folders made.
    if (m_file.empty())
        PrivateFolder::Ensure(Config().root, "sim");
    else
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    std::string staged = file + ".new";
    {
        std::ofstream out(staged, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
        // The flush brings out a write error still hidden in the buffer, before the old sector is
        // replaced. The enclosing block closes the stream ahead of the rename.
        if (!out.flush() || !PrivateFolder::Restrict(staged))
            return false;
    }
    std::filesystem::rename(staged, file, ec);
    return !ec;
}

} // namespace velmora::sim
