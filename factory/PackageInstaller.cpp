/*
 * Checks an update package, spreads its images over staging files and hands these to the update
 * driver. In Install the reader passes the entries' bytes to TakePiece, which stages them or keeps
 * them in m_cfg; no driver is called until the whole check has passed. InstallStaged then sends
 * the delivered stages in table order, and DownloadCfg writes the OEM sector last, so its update
 * flags are set only after the images went through. The staging files are removed on success and
 * failure alike.
 */
#include "PackageInstaller.h"

#include <cstring>

#include "windebug.h"

namespace {

// Ties an entry kind to its staging file, driver call and log name. A row's position in kStages is
// also its index in m_delivered, and DownloadCfg reads that array by fixed numbers, so rows cannot
// be reordered without changing it as well.
struct StageKind {
    PackageEntryKind kind;
    const WCHAR* file;
    DWORD ioctl;
    const WCHAR* log;
};

// Fixed names, never the entry's: the package names nothing on the unit.
constexpr StageKind kStages[] = {
    {PackageEntryKind::Eboot, u"\\Temp\\update-eboot.stage", IOCTL_UPD_DOWNLOAD_EBOOT,
     u"UPDProxyDownloadEboot"},
    {PackageEntryKind::StartupRaw, u"\\Temp\\update-logo.stage", IOCTL_UPD_DOWNLOAD_LOGO,
     u"UPDProxyDownloadLogo"},
    {PackageEntryKind::Manifest, u"\\Temp\\update-image.stage", IOCTL_UPD_DOWNLOAD_IMAGE,
     u"UPDProxyDownloadImage"},
};

// Gives -1 for a kind that has no staging file. The bound 3 is the number of rows in kStages.
int StageOf(PackageEntryKind kind) {
    for (int i = 0; i < 3; ++i)
        if (kStages[i].kind == kind)
            return i;
    return -1;
}

// Indexed by the value of PackageField, so the lines must keep that enum's order, and each may
// take only the one %s argument.
const WCHAR* kFieldLines[] = {
    u"",
    u"MSG:[%s]: fread header failed\r\n",
    u"MSG:[%s]: fread iFileNameLen failed or FileNameLen is invalid, break! \r\n",
    u"MSG:[%s]: fread strFileName failed\r\n",
    u"MSG:[%s]: fread iFileDataLen failed or iFileDataLen is invalid\r\n",
    u"MSG:[%s]: fread FileDataBuf failed\r\n",
    u"ERR:[%s]: fread dwCRC failed or Checksum err\r\n",
    u"ERR:[%s]: staging failed\r\n",
    u"MSG:[%s]: stopped\r\n",
};

constexpr const WCHAR* kWhere = u"CPanelUpdateARM::InstallPackage";

} // namespace

// CREATE_NEW after the delete makes the call fail if something still stands at the path, instead
// of writing into it. A short write counts as failure and the partial file is deleted, so a file
// left behind is complete.
BOOL CPackageInstaller::WriteNewFile(LPCWSTR path, const BYTE* data, size_t n) {
    DeleteFile(path);
    HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, data, static_cast<DWORD>(n), &written, nullptr) && written == n;
    CloseHandle(file);
    if (!ok)
        DeleteFile(path);
    return ok;
}

// Maps the whole file and gives the driver the view as its input buffer, so the image needs no
// buffer of its own. An empty file fails, since it cannot be mapped. The view stays mapped until
// the driver call has returned.
BOOL CPackageInstaller::DownloadFile(HANDLE hUPD, LPCWSTR path, DWORD ioctl) {
    NKDbgPrintfW(u"MSG:[CPanelUpdateARM::DownloadFile]: [%s] , IoCtl[%X] \r\n", path, ioctl);
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(u"MSG:CPanelUpdateARM::DownloadFile CreateFile[%s] failed.\r\n", path);
        return FALSE;
    }
    const DWORD size = GetFileSize(file, nullptr);
    NKDbgPrintfW(u"MSG:CPanelUpdateARM::DownloadFile dwFileSize[%d]\r\n", size);
    BOOL ok = FALSE;
    HANDLE mapping = CreateFileMapping(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping) {
        NKDbgPrintfW(u"ERR:CPanelUpdateARM::DownloadFile CreateFileMapping Fail! \r\n");
    } else if (LPVOID view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0); !view) {
        NKDbgPrintfW(u"ERR:CPanelUpdateARM::DownloadFile MapViewOfFile Fail! \r\n");
    } else {
        DWORD returned = 0;
        if (!hUPD)
            NKDbgPrintfW(u"ERR:CPanelUpdateARM::DownloadFile m_hUPD is NULL! \r\n");
        else if (!(ok = DeviceIoControl(hUPD, ioctl, view, size, nullptr, 0, &returned, nullptr)))
            NKDbgPrintfW(u"ERR:CPanelUpdateARM::DownloadFile DeviceIoControl fail IoCtl[%X] dwFileSize[%d] , "
                         u"err=%d! \r\n",
                         ioctl, size, GetLastError());
        UnmapViewOfFile(view);
    }
    if (mapping)
        CloseHandle(mapping);
    CloseHandle(file);
    return ok;
}

// Receives an entry piece by piece. Pieces with n above 0 carry data, the first of them creating
// the stage file; a call with n of 0 ends the entry, closing the file and marking the stage
// delivered. False reports that staging failed.
bool CPackageInstaller::TakePiece(const PackageEntry& entry, const BYTE* data, size_t n) {
    if (entry.kind == PackageEntryKind::OemCfg) {
        // Kept only up to the sector's size: a longer one is refused once its check value passed.
        if (n == 0)
            return true;
        const size_t room = CUpdatePackageReader::kOemCfgBytes - std::min(m_cfg.size(), size_t{254});
        m_cfg.insert(m_cfg.end(), data, data + std::min(n, room));
        return true;
    }
    const int stage = StageOf(entry.kind);
    if (stage < 0)
        return true; // "res.bin": checked, never installed
    if (n == 0) {
        CloseHandle(m_hOpen);
        m_hOpen = INVALID_HANDLE_VALUE;
        m_delivered[stage] = true;
        return true;
    }
    if (m_openKind != entry.kind || m_hOpen == INVALID_HANDLE_VALUE) {
        if (m_hOpen != INVALID_HANDLE_VALUE)
            CloseHandle(m_hOpen);
        // A second entry of a kind replaces the first's staged bytes.
        m_delivered[stage] = false;
        DeleteFile(kStages[stage].file);
        m_hOpen = CreateFile(kStages[stage].file, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        m_openKind = entry.kind;
        if (m_hOpen == INVALID_HANDLE_VALUE)
            return false;
    }
    DWORD written = 0;
    return WriteFile(m_hOpen, data, static_cast<DWORD>(n), &written, nullptr) && written == n;
}

BOOL CPackageInstaller::Install(LPCWSTR path, const std::function<bool()>& keepGoing, BYTE* error) {
    NKDbgPrintfW(u"MSG:[CPanelUpdateARM::InstallPackage]: ++\r\n");
    *error = 0;
    HANDLE package = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (package == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(u"ERR:[%s]: open:%s failed, err:%d \r\n", kWhere, path, GetLastError());
        *error = 1;
        NKDbgPrintfW(u"MSG:[CPanelUpdateARM::InstallPackage]: --  %s!\r\n", u"Failed");
        return FALSE;
    }
    DWORD high = 0;
    // Both halves are needed beyond 4 GB: high 1 and low 0 make 4294967296.
    const uint64_t size = GetFileSize(package, &high) | static_cast<uint64_t>(high) << 32;
    CUpdatePackageReader reader(
        [package](uint64_t offset, void* out, size_t n) -> size_t {
            LONG offsetHigh = static_cast<LONG>(offset >> 32);
            // 0xFFFFFFFF is also the valid low half of some offsets, so only GetLastError tells a
            // failed seek from a good one.
            if (SetFilePointer(package, static_cast<LONG>(offset), &offsetHigh, FILE_BEGIN) ==
                    INVALID_SET_FILE_POINTER &&
                GetLastError() != NO_ERROR)
                return 0;
            DWORD got = 0;
            return ReadFile(package, out, static_cast<DWORD>(n), &got, nullptr) ? got : 0;
        },
        size);
    // Must precede the check, during which TakePiece already creates files in this folder.
    CreateDirectory(kStagingFolder, nullptr);
    const PackageCheck check = reader.Check(
        [this](const PackageEntry& e, const BYTE* d, size_t n) { return TakePiece(e, d, n); }, keepGoing);
    CloseHandle(package);
    // A check that broke off inside an entry leaves its stage file open; it has to be closed
    // before RemoveStaging can delete it.
    if (m_hOpen != INVALID_HANDLE_VALUE)
        CloseHandle(m_hOpen);
    m_hOpen = INVALID_HANDLE_VALUE;
    NKDbgPrintfW(u"MSG:[%s]: Update.bin include %d files. \r\n", kWhere, check.fileCount);
    *error = check.error;
    BOOL ok = FALSE;
    if (!check.Installable()) {
        if (check.field != PackageField::None)
            NKDbgPrintfW(kFieldLines[static_cast<int>(check.field)], kWhere);
        if (check.cfgSizeWrong)
            NKDbgPrintfW(u"ERR:[CPanelUpdateARM::InstallPackage]: UpdateCfg failed\r\n");
        NKDbgPrintfW(u"ERR:[%s]: InstallPackage failed, error:%d\r\n", kWhere, check.error);
    } else {
        if (m_cfg.size() == sizeof(OemSector)) {
            NKDbgPrintfW(u"MSG:[CPanelUpdateARM::InstallPackage]: UpdateCfg: %d\r\n",
                         static_cast<int>(m_cfg.size()));
            std::memcpy(m_staged, m_cfg.data(), sizeof(OemSector));
        }
        ok = InstallStaged(keepGoing);
    }
    RemoveStaging();
    NKDbgPrintfW(u"MSG:[CPanelUpdateARM::InstallPackage]: --  %s!\r\n", ok ? u"Success" : u"Failed");
    return ok;
}

// Asks keepGoing before each driver call and once more before the sector is written; a null
// function means no stopping. A stop or failure between two images leaves the earlier ones with
// the driver, but the OEM sector is then not written, so its update flags stay as they were.
bool CPackageInstaller::InstallStaged(const std::function<bool()>& keepGoing) {
    for (int i = 0; i < 3; ++i) {
        if (!m_delivered[i])
            continue;
        if (keepGoing && !keepGoing())
            return false;
        NKDbgPrintfW(u"MSG:[CPanelUpdateARM::InstallPackage]: %s: %s\r\n", kStages[i].log, kStages[i].file);
        if (!DownloadFile(m_hUPD, kStages[i].file, kStages[i].ioctl)) {
            NKDbgPrintfW(u"ERR:[CPanelUpdateARM::InstallPackage]: %s failed\r\n", kStages[i].log);
            return false;
        }
    }
    if (keepGoing && !keepGoing())
        return false;
    Sleep(300);
    return DownloadCfg();
}

// Reads the whole OEM sector, changes a few fields and writes it back, so the unit's other fields
// keep their values. A short read is refused, because writing the sector back would put zeros over
// the rest. Only VersionID and EraseFlsah come from the package's sector.
BOOL CPackageInstaller::DownloadCfg() {
    OemSector sector = {};
    DWORD returned = 0;
    if (!DeviceIoControl(m_hOPD, IOCTL_OEMSECTOR_READ, nullptr, 0, &sector, sizeof sector, &returned,
                         nullptr) ||
        returned != sizeof sector) {
        NKDbgPrintfW(u"ERR[%s] Get whole oemsector failed. err=%d\r\n", u"CPanelUpdateARM::DownloadCfg",
                     GetLastError());
        return FALSE;
    }
    std::memcpy(sector.VersionID, m_staged->VersionID, sizeof sector.VersionID);
    sector.EraseFlsah = m_staged->EraseFlsah;
    sector.UpdateOEMSector = 0;
    // The boot loader installs only what this package brought.
    sector.UpdateEboot = m_delivered[0];
    sector.UpdateLogo = m_delivered[1];
    sector.UpdateNK = m_delivered[2];
    sector.UpdateUI = 0;
    sector.UpdateType = 1;
    sector.VersionType = 0;
    const BOOL ok = DeviceIoControl(m_hOPD, IOCTL_OEMSECTOR_WRITE, &sector, sizeof sector, nullptr, 0,
                                    &returned, nullptr);
    NKDbgPrintfW(ok ? u"MSG:[CPanelUpdateARM::DownloadCfg]: Save oemsector successfully\r\n"
                    : u"ERR:[CPanelUpdateARM::DownloadCfg]: Save oemsector failed\r\n");
    NKDbgPrintfW(
        u"MSG:[CPanelUpdateARM::DownloadCfg]: UpdateEboot:%d UpdateNK:%d UpdateLogo:%d EraseFlsah:%d\r\n",
        sector.UpdateEboot, sector.UpdateNK, sector.UpdateLogo, sector.EraseFlsah);
    return ok;
}

// Files go first, since only an empty folder can be removed. Deleting a stage that was never
// created merely fails.
void CPackageInstaller::RemoveStaging() {
    for (const StageKind& stage : kStages)
        DeleteFile(stage.file);
    RemoveDirectory(kStagingFolder);
}
