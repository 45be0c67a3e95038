// The full update in two passes. The first reads the whole package and checks every entry, copying each
// passed image to a staging file of its kind under "\Temp\"; nothing is handed to a driver. Only when
// every entry passed does the second hand the staged images to "UPD1:" and, last, switch the OEM
// sector so that the boot loader installs them. The staging files are removed either way.
#pragma once

#include <functional>

#include <vector>

#include "UpdatePackageReader.h"
#include "vehicle/OemSector.h"
#include "vehicle/OemSectorDevice.h"
#include "windows.h"

constexpr DWORD IOCTL_UPD_DOWNLOAD_LOGO = 0x80042004;
constexpr DWORD IOCTL_UPD_DOWNLOAD_EBOOT = 0x80042008;
constexpr DWORD IOCTL_UPD_DOWNLOAD_IMAGE = 0x8004200C;
constexpr DWORD IOCTL_UPD_DOWNLOAD_BOOT_LOGO = 0x80042010;

class CPackageInstaller {
public:
    // hUPD and hOPD stay the caller's; staged holds the sector a package's "oem.cfg" replaces.
    CPackageInstaller(HANDLE hUPD, HANDLE hOPD, OemSector* staged)
        : m_hUPD(hUPD), m_hOPD(hOPD), m_staged(staged) {}

    // 1 when the package was installed and the sector written; else *error holds the code (0 when no
    // code fits: nothing to install, a wrong "oem.cfg", a driver's refusal). keepGoing is asked between
    // steps; false stops both passes.
    BOOL Install(LPCWSTR path, const std::function<bool()>& keepGoing, BYTE* error);

    // The whole file mapped and handed to "UPD1:" in one I/O control.
    static BOOL DownloadFile(HANDLE hUPD, LPCWSTR path, DWORD ioctl);
    // Writes a new staging file; an old one of the name is removed first, and a link there is refused.
    static BOOL WriteNewFile(LPCWSTR path, const BYTE* data, size_t n);
    // The sector read back from "OPD1:", with the package's version, erase flag and image flags.
    BOOL DownloadCfg();

    static constexpr const WCHAR* kStagingFolder = u"\\Temp";

private:
    bool TakePiece(const PackageEntry& entry, const BYTE* data, size_t n);
    bool InstallStaged(const std::function<bool()>& keepGoing);
    void RemoveStaging();

    HANDLE m_hUPD;
    HANDLE m_hOPD;
    OemSector* m_staged;
    HANDLE m_hOpen = INVALID_HANDLE_VALUE;
    PackageEntryKind m_openKind = PackageEntryKind::Unknown;
    std::vector<BYTE> m_cfg;
    // Staged and passed, by kind: eboot, logo, image.
    bool m_delivered[3] = {};
};
