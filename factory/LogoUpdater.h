// The logo update: "\USB Disk\logo.bmp" becomes the boot loader's raw picture, "logo.jpg" and
// "logo2.jpg" the shell's start-up pictures. Everything is checked before the driver is called or a
// picture is copied; each picture is copied to a side file first and renamed over the old one, so a
// failed copy leaves the old one whole.
#pragma once

#include <string>

#include "DibImage.h"
#include "windows.h"

class CAppConfig;

class CLogoUpdater {
public:
    static constexpr const WCHAR* kBitmap = u"\\USB Disk\\logo.bmp";
    static constexpr const WCHAR* kPicture = u"\\USB Disk\\logo.jpg";
    static constexpr const WCHAR* kPicture2 = u"\\USB Disk\\logo2.jpg";
    static constexpr const WCHAR* kStaging = u"\\Temp\\update-bootlogo.stage";
    static constexpr const WCHAR* kImages = u"\\ResidentFlash\\VelmoraUI\\Car logo\\IMAGES\\";
    // A screen's picture with room for any header; a larger file is no logo.
    static constexpr DWORD kMaxBitmapBytes = 64u << 20;

    // 1 when the boot logo went to "UPD1:"; on failure *message holds the caption to show, when any.
    BOOL Run(HANDLE hUPD, CAppConfig* config, std::u16string* message);

private:
    BOOL Check(std::u16string* message);
    BOOL ReadBitmap();
    void CopyPictures(CAppConfig* config);
    static BOOL CopyOver(const std::u16string& from, const std::u16string& to);
    static void DeleteOld();

    CDibImage m_bitmap;
};
