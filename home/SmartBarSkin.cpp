/*
 * Parses a skin file, then refuses it at the first record whose pixels are not 4 bytes each,
 * leaving the reason in why.
 */
#include "SmartBarSkin.h"

BOOL CSmartBarSkin::Check(const BYTE* data, size_t size, CSkinFile* pSkin, std::string* why) {
    if (!pSkin->Parse(data, size)) {
        *why = pSkin->GetError();
        return FALSE;
    }
    for (const SkinRecord& r : pSkin->GetRecords())
        if (r.bytesPerPixel != 4) {
            *why = "record " + std::to_string(r.id) + ": bytes per pixel " + std::to_string(r.bytesPerPixel) +
                   ", a bar takes 4";
            return FALSE;
        }
    return TRUE;
}
