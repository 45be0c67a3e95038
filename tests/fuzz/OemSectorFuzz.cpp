// Hands an arbitrary OEM sector (and reads or writes that fail or come back short) to the settings store,
// then sets the four values it keeps in the sector. Besides memory faults it traps when the record does
// not get the sector's rear-view channel, colour signal and backlight, when a write changes any byte but
// the four or is made when none of them changed, or when a failed write is not tried again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "FuzzRoot.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/OemSectorDevice.h"
#include "velmora/StreamDriver.h"

namespace {

// "OPD1:" answering from the input.
class ScriptedSectorDriver : public velmora::StreamDriver {
public:
    DWORD Open(DWORD, DWORD) override { return 1; }
    BOOL Close(DWORD) override { return TRUE; }
    BOOL IoControl(DWORD, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override {
        *returned = 0;
        if (code == IOCTL_OEMSECTOR_READ && !failReads) {
            *returned = std::min<DWORD>({outSize, readLength, sizeof sector});
            std::memcpy(out, &sector, *returned);
            return TRUE;
        }
        if (code == IOCTL_OEMSECTOR_WRITE && !failWrites && inSize == sizeof sector) {
            std::memcpy(&sector, in, sizeof sector);
            ++writes;
            return TRUE;
        }
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }

    OemSector sector = {};
    DWORD readLength = sizeof(OemSector);
    bool failReads = false;
    bool failWrites = false;
    int writes = 0;
};

std::shared_ptr<ScriptedSectorDriver> g_driver;

// The sector with the record's four values in it, as the store must write it.
OemSector Staged(const OemSector& base, const AppConfigData& data) {
    OemSector staged = base;
    staged.LCDGamma = static_cast<BYTE>(data.iLCDGammaCurrent);
    staged.ColorSignal = static_cast<BYTE>(data.iRearStandard);
    staged.Backlight = static_cast<BYTE>(data.dwBacklight);
    staged.PowerStatus = static_cast<BYTE>(data.iPowerStatusBeforeACCOff);
    return staged;
}

bool Same(const OemSector& a, const OemSector& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRoot();
    g_driver = std::make_shared<ScriptedSectorDriver>();
    velmora::DeviceManager::Register(u"OPD1:", g_driver);
    return 0;
}

// Input: a flags byte (1: reads fail, 2: reads come back a byte short, 4: writes fail), the four
// record values as 32-bit words, then the sector.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const BYTE flags = in.Byte();
    const DWORD values[4] = {in.Dword(), in.Dword(), in.Dword(), in.Dword()};
    ScriptedSectorDriver& driver = *g_driver;
    driver = ScriptedSectorDriver();
    std::span<const uint8_t> sector = in.Bytes(sizeof(OemSector));
    std::memcpy(&driver.sector, sector.data(), sector.size());
    driver.failReads = flags & 1;
    driver.readLength = flags & 2 ? sizeof(OemSector) - 1 : sizeof(OemSector);
    driver.failWrites = flags & 4;
    const bool reads = !(flags & 3);

    CAppConfigProxy proxy;
    AppConfigData& record = proxy.GetData();
    const OemSector original = driver.sector;
    if (proxy.GetOemSector() != reads)
        __builtin_trap();
    if (reads && (record.dwCameraType != original.RVChannel || record.iRearStandard != original.ColorSignal ||
                  record.dwBacklight != original.Backlight))
        __builtin_trap();

    record.iLCDGammaCurrent = static_cast<int>(values[0]);
    record.iRearStandard = static_cast<int>(values[1]);
    record.dwBacklight = values[2];
    record.iPowerStatusBeforeACCOff = static_cast<int>(values[3]);
    // The store compares with its copy: the sector when it was read, zeros when not.
    const OemSector copy = reads ? original : OemSector{};
    const bool changed = !Same(Staged(copy, record), copy);
    const bool written = changed && reads && !driver.failWrites;
    if (proxy.SetOemSector() != written || driver.writes != (written ? 1 : 0))
        __builtin_trap();
    if (!Same(driver.sector, written ? Staged(original, record) : original))
        __builtin_trap();
    // Written, nothing is left to write; failed, the next save tries again.
    driver.failWrites = false;
    const bool retried = changed && !written && reads;
    if (proxy.SetOemSector() != retried || driver.writes != (written || retried ? 1 : 0))
        __builtin_trap();
    if (retried && !Same(driver.sector, Staged(original, record)))
        __builtin_trap();
    return 0;
}
