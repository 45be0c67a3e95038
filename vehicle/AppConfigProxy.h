// The settings store of the unit together with its copy of the OEM sector, which holds the
// rear-view, gamma, backlight and power values outside the registry.
#pragma once

#include "base/AppConfig.h"
#include "OemSector.h"

class CAppConfigProxy : public CAppConfig {
public:
    // Loads the settings record and opens "OPD1:"; without the driver the sector stays unavailable.
    CAppConfigProxy();
    ~CAppConfigProxy() override;

    // Reads the sector once at start-up and copies its rear-view channel, colour signal and
    // backlight into the record. FALSE without the driver or when the read fails.
    BOOL GetOemSector();
    // Writes gamma, colour signal, backlight and power status into the sector when they differ from
    // the copy. TRUE only when the sector was written.
    BOOL SetOemSector();
    // Saves the settings record, then the sector. FALSE when either could not be written; what failed
    // is tried again at the next save.
    BOOL Save();

private:
    enum class SectorWrite { Unchanged, Written, Failed };

    SectorWrite WriteOemSector();
    // The copy with the four settings values in it; false when none differs.
    bool StageOemSector(OemSector* staged) const;
    BOOL ReadWholeSector(OemSector* sector) const;

    HANDLE m_hOemSector = INVALID_HANDLE_VALUE;
    BOOL m_bOemSectorAvailable = FALSE;
    OemSector m_oemSector = {};
};
