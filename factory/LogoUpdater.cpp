/*
 * Turns a checked bitmap into a raw boot logo, passes it to the update driver, then replaces the
 * shell's pictures. In Run, Check loads m_bitmap and must succeed before conversion, staging and
 * the driver call; the pictures are copied only after the driver took the logo. Run's result
 * speaks for the boot logo alone, not for the picture copies.
 */
#include "LogoUpdater.h"

#include <cstdio>
#include <vector>

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "media/FileExists.h"
#include "PackageInstaller.h"
#include "windebug.h"

namespace {

std::u16string Widen(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

BOOL CLogoUpdater::ReadBitmap() {
    HANDLE file = CreateFile(kBitmap, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    std::vector<BYTE> bytes;
    BOOL ok = FALSE;
    // The size is bounded before the buffer is allocated. A failed GetFileSize gives 0xFFFFFFFF,
    // which is over the limit too.
    if (high == 0 && size <= kMaxBitmapBytes) {
        bytes.resize(size);
        DWORD got = 0;
        ok = (size == 0 || ReadFile(file, bytes.data(), size, &got, nullptr)) && got == size;
    }
    CloseHandle(file);
    return ok && m_bitmap.Read(bytes);
}

BOOL CLogoUpdater::Check(std::u16string* message) {
    m_bitmap.Clear();
    ReadBitmap();
    const LONG width = m_bitmap.GetWidth(), height = m_bitmap.GetHeight();
    if (width != (int)ScreenWidth || height != (int)ScreenHeight) {
        NKDbgPrintfW(u"ERR:[%s]: Logo size is incorrect.\r\n", u"CPanelUpdateARM::UpdateLogoProc");
        char caption[96];
        std::snprintf(caption, sizeof caption, "Update failed. The logo[%d x %d] size is incorrect.",
                      static_cast<int>(width), static_cast<int>(height));
        *message = Widen(caption);
        return FALSE;
    }
    if (!FileExists(kPicture)) {
        NKDbgPrintfW(u"ERR:[%s]: Logo bmp do not exist.\r\n", u"CPanelUpdateARM::UpdateLogoProc");
        *message = u"Update failed.  Logo.bmp do not exist..";
        return FALSE;
    }
    return TRUE;
}

BOOL CLogoUpdater::CopyOver(const std::u16string& from, const std::u16string& to) {
    const std::u16string side = to + u".new";
    // CopyFile is told to fail on an existing target, so a side file left by an interrupted copy
    // has to go first.
    DeleteFile(side.c_str());
    if (!CopyFile(from.c_str(), side.c_str(), TRUE) ||
        !MoveFileEx(side.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFile(side.c_str());
        return FALSE;
    }
    return TRUE;
}

void CLogoUpdater::CopyPictures(CAppConfig* config) {
    const std::u16string images = kImages;
    if (CopyOver(kPicture, images + u"logo.jpg")) {
        NKDbgPrintfW(u"MSG:CPanelUpdateARM::UpdateLogoProc Update Car logo [logo.jpg]\r\n");
        if (config)
            config->GetData().strLogoName = (images + u"logo.jpg").c_str();
    }
    // Without a second picture on the drive the first one serves for both names.
    if (CopyOver(FileExists(kPicture2) ? kPicture2 : kPicture, images + u"logo2.jpg")) {
        NKDbgPrintfW(u"MSG:CPanelUpdateARM::UpdateLogoProc Update Car logo [logo2.jpg]\r\n");
        // The configuration may be null, and a name is changed only when its picture was really
        // replaced.
        if (config)
            config->GetData().strLogoName2 = (images + u"logo2.jpg").c_str();
    }
    if (config)
        config->SaveConfig();
}

void CLogoUpdater::DeleteOld() {
    const std::u16string images = kImages;
    if (DeleteFile((images + u"logo.tif").c_str()))
        NKDbgPrintfW(u"MSG:CPanelUpdateARM::UpdateProc Delete logo.tif\r\n");
    if (DeleteFile((images + u"logo2.tif").c_str()))
        NKDbgPrintfW(u"MSG:CPanelUpdateARM::UpdateProc Delete logo2.tif\r\n");
}

BOOL CLogoUpdater::Run(HANDLE hUPD, CAppConfig* config, std::u16string* message) {
    NKDbgPrintfW(u"MSG:[CPanelUpdateARM::UpdateLogoProc] ++ \r\n");
    message->clear();
    BOOL ok = Check(message);
    // The 32-bit conversion is tried only when the 24-bit one refuses the bitmap. If both refuse,
    // Run fails with an empty message.
    if (ok)
        ok = m_bitmap.Convert24BottomUp() || m_bitmap.Convert32BottomUp();
    if (ok) {
        // The raw picture goes only to a new file of the unit's own staging folder, never to the drive.
        CreateDirectory(CPackageInstaller::kStagingFolder, nullptr);
        // The driver is called only once the staging file was written in full.
        ok =
            CPackageInstaller::WriteNewFile(kStaging, m_bitmap.GetNewPixels(), m_bitmap.GetNewPixelBytes()) &&
            CPackageInstaller::DownloadFile(hUPD, kStaging, IOCTL_UPD_DOWNLOAD_BOOT_LOGO);
        if (!ok)
            NKDbgPrintfW(u"ERR:CPanelUpdateARM::UpdateProc DownloadFile %s failed.\r\n", kBitmap);
        DeleteFile(kStaging);
        // Succeeds only on an empty folder, so the file is deleted before it.
        RemoveDirectory(CPackageInstaller::kStagingFolder);
    }
    if (ok)
        CopyPictures(config);
    m_bitmap.Clear();
    DeleteOld();
    return ok;
}
