/*
 * Moves settings bytes between the settings record and the OEM sector, with m_oemSector as the
 * last known state of the sector. GetOemSector fills that copy and carries three values into the
 * record. A later write stages four record values over the copy, and only when one differs is the
 * sector read again, patched and written whole. Before the first successful transfer the copy is
 * all zeros and settings would be compared with 0, so GetOemSector belongs ahead of the first
 * save. When the device did not open, both directions leave the sector alone.
 */
#include "AppConfigProxy.h"

#include <cstring>

#include "OemSectorDevice.h"

namespace {

// Logs a settings value whose low byte differs from the sector copy and stages it.
bool StageByte(const WCHAR* name, DWORD value, BYTE* copy) {
    // A setting has one byte in the sector: 300 is 0x12C, so it is compared, stored and logged as
    // 0x2C, which is 44.
    auto low = static_cast<BYTE>(value);
    if (low == *copy)
        return false;
    *copy = low;
    NKDbgPrintfW(u"APP:MSG:Oemsector: [SetOemSector]  %s[%d] ##############\r\n", name,
                 static_cast<int>(low));
    return true;
}

} // namespace

CAppConfigProxy::CAppConfigProxy() {
    m_hOemSector = OpenOemSectorDevice();
    if (m_hOemSector != INVALID_HANDLE_VALUE) {
        m_bOemSectorAvailable = TRUE;
        std::memset(&m_oemSector, 0, sizeof(m_oemSector));
    } else {
        NKDbgPrintfW(u"APP:ERROR:Oemsector: [CAppConfigProxy] CreateFile[OPD1] Failed.\r\n");
        m_bOemSectorAvailable = FALSE;
    }
}

CAppConfigProxy::~CAppConfigProxy() {
    m_bOemSectorAvailable = FALSE;
    if (m_hOemSector != INVALID_HANDLE_VALUE)
        CloseHandle(m_hOemSector);
}

BOOL CAppConfigProxy::ReadWholeSector(OemSector* sector) const {
    DWORD returned = 0;
    // A short transfer counts as a failure too, so callers do not take over a partly filled
    // sector.
    return DeviceIoControl(m_hOemSector, IOCTL_OEMSECTOR_READ, nullptr, 0, sector, sizeof(*sector), &returned,
                           nullptr) &&
           returned == sizeof(*sector);
}

BOOL CAppConfigProxy::GetOemSector() {
    if (!m_bOemSectorAvailable)
        return FALSE;
    OemSector sector;
    if (!ReadWholeSector(&sector)) {
        NKDbgPrintfW(u"APP:ERROR:Oemsector: [GetOemSector] Get whole oemsector failed. err=%d\r\n",
                     static_cast<int>(GetLastError()));
        return FALSE;
    }
    // The copy is replaced only after a complete read; a failed one leaves the earlier values in
    // place.
    m_oemSector = sector;
    // The version text fills its 32 bytes without a terminator when it is that long.
    char version[sizeof(sector.VersionID) + 1] = {};
    std::memcpy(version, sector.VersionID, sizeof(sector.VersionID));
    NKDbgPrintfW(u"APP:MSG:Oemsector: [GetOemSector]: VersionID    [%S]\r\n", version);
    NKDbgPrintfW(u"APP:MSG:Oemsector: [GetOemSector]: PowerStatus  [%d]\r\n", sector.PowerStatus);
    NKDbgPrintfW(u"APP:MSG:Oemsector: [GetOemSector]: RVChannel    [%d]\r\n", sector.RVChannel);
    NKDbgPrintfW(u"APP:MSG:Oemsector: [GetOemSector]: LCDGamma     [%d]\r\n", sector.LCDGamma);
    NKDbgPrintfW(u"APP:MSG:Oemsector: [GetOemSector]: ColorSignal  [%d]\r\n", sector.ColorSignal);
    NKDbgPrintfW(u"APP:MSG:Oemsector: [GetOemSector]: Backlight    [%d]\r\n", sector.Backlight);
    // LCDGamma and PowerStatus reach the copy but not the record: these two travel only from the
    // record to the sector, and RVChannel only from the sector to the record.
    AppConfigData& data = GetData();
    data.dwCameraType = sector.RVChannel;
    data.iRearStandard = sector.ColorSignal;
    data.dwBacklight = sector.Backlight;
    return TRUE;
}

bool CAppConfigProxy::StageOemSector(OemSector* staged) const {
    const AppConfigData& data = GetData();
    *staged = m_oemSector;
    bool changed = StageByte(u"LCDGamma", static_cast<DWORD>(data.iLCDGammaCurrent), &staged->LCDGamma);
    // The |= form evaluates its right side each time, where || would stop at the first difference
    // and leave the later values unstaged.
    changed |= StageByte(u"ColorSignal", static_cast<DWORD>(data.iRearStandard), &staged->ColorSignal);
    changed |= StageByte(u"Backlight", data.dwBacklight, &staged->Backlight);
    changed |=
        StageByte(u"PowerStatus", static_cast<DWORD>(data.iPowerStatusBeforeACCOff), &staged->PowerStatus);
    return changed;
}

CAppConfigProxy::SectorWrite CAppConfigProxy::WriteOemSector() {
    if (!m_bOemSectorAvailable)
        return SectorWrite::Unchanged;
    OemSector staged;
    if (!StageOemSector(&staged))
        return SectorWrite::Unchanged;
    // Every byte but our four stays as the driver holds it now.
    OemSector sector;
    if (!ReadWholeSector(&sector)) {
        NKDbgPrintfW(u"APP:ERR:Oemsector: Get whole oemsector failed. err=%d\r\n",
                     static_cast<int>(GetLastError()));
        return SectorWrite::Failed;
    }
    sector.LCDGamma = staged.LCDGamma;
    sector.ColorSignal = staged.ColorSignal;
    sector.Backlight = staged.Backlight;
    sector.PowerStatus = staged.PowerStatus;
    DWORD returned = 0;
    if (!DeviceIoControl(m_hOemSector, IOCTL_OEMSECTOR_WRITE, &sector, sizeof(sector), nullptr, 0, &returned,
                         nullptr)) {
        NKDbgPrintfW(u"APP:ERR:Oemsector: Set whole oemsector failed. err=%d\r\n",
                     static_cast<int>(GetLastError()));
        return SectorWrite::Failed;
    }
    // The copy follows the sector only once it is written, so a failed value is tried again.
    m_oemSector = sector;
    NKDbgPrintfW(u"APP:MSG:Oemsector: [SetOemSector] Set whole oemsector successfully. \r\n");
    return SectorWrite::Written;
}

// FALSE covers both an unchanged sector and a failed write; Save needs to tell them apart and
// therefore asks WriteOemSector itself.
BOOL CAppConfigProxy::SetOemSector() {
    return WriteOemSector() == SectorWrite::Written;
}

BOOL CAppConfigProxy::Save() {
    // Both saves run whatever the first one returns, because each result is stored before the two
    // are combined.
    BOOL settingsSaved = SaveConfig();
    // Without the driver there is no sector to keep in step: the registry holds the four values too.
    BOOL sectorSaved = WriteOemSector() != SectorWrite::Failed;
    return settingsSaved && sectorSaved;
}
