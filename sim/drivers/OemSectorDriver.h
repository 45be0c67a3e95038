// The OEM-sector driver "OPD1:": the unit's 254-byte configuration sector, kept in a file under the
// data root so that it outlives the program as the flash sector does.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "velmora/StreamDriver.h"

namespace velmora::sim {

class OemSectorDriver : public StreamDriver {
public:
    static constexpr DWORD kSectorSize = 254;
    static constexpr DWORD kWriteSector = 0x80002000;
    static constexpr DWORD kReadSector = 0x80002004;
    static constexpr DWORD kGetOsVersion = 0x80002008;
    static constexpr DWORD kSetPowerStatus = 0x8000202C;
    static constexpr DWORD kGetUnitId = 0x80002040;
    static constexpr DWORD kPowerStatusOffset = 42;
    static constexpr DWORD kBacklightOffset = 84;
    // A new unit's sector is blank but for the backlight level the factory sets, the day level; a level 0
    // would leave the screen dark after the first reverse.
    static constexpr BYTE kNewUnitBacklight = 52;

    // <root>/.velmora/sim/oem-sector.bin
    static std::string SectorFile(const std::string& root);

    // Keeps the sector in SectorFile() of the data root in force at each request.
    OemSectorDriver() = default;
    explicit OemSectorDriver(std::string sectorFile);

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    // Sector writes (whole or the power-status byte) fail with ERROR_WRITE_FAULT while set.
    void FailWrites(bool fail);
    // Sector reads fail with ERROR_READ_FAULT while set.
    void FailReads(bool fail);
    // The OS version's answer from now on, as these characters exactly (a terminator only when the
    // text holds one); empty gives back the simulator's own.
    void SetOsVersion(const std::u16string& answer);
    int OpenContexts() const;
    int SectorWrites() const;
    // The stored sector; a missing or short file reads as zeros.
    std::vector<BYTE> Sector() const;
    void SetSector(const std::vector<BYTE>& sector);

private:
    std::string FileLocked() const;
    std::vector<BYTE> LoadLocked() const;
    bool StoreLocked(const std::vector<BYTE>& sector);
    BOOL ReadSector(void* out, DWORD outSize, DWORD* returned);
    BOOL WriteSector(const void* in, DWORD inSize);
    BOOL SetPowerStatus(const void* in, DWORD inSize);
    static BOOL CopyOut(const void* data, DWORD size, void* out, DWORD outSize, DWORD* returned);

    mutable std::mutex m_lock;
    std::string m_file;
    bool m_failWrites = false;
    bool m_failReads = false;
    std::u16string m_osVersion;
    int m_openContexts = 0;
    int m_sectorWrites = 0;
    DWORD m_nextContext = 1;
};

} // namespace velmora::sim
