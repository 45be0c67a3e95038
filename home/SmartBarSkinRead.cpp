// Reading a bar's skin file into its picture slots.
#include <vector>

#include "SmartBar.h"
#include "SmartBarSkin.h"

namespace {

// A read that ends short of the file's size is a failure; pBytes may then be partly filled, so it
// counts only after TRUE.
BOOL ReadWholeFile(LPCWSTR pszPath, std::vector<BYTE>* pBytes) {
    HANDLE file = CreateFile(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD size = GetFileSize(file, nullptr);
    BOOL ok = size != INVALID_FILE_SIZE;
    if (ok) {
        pBytes->resize(size);
        DWORD read = 0;
        // An empty file succeeds without a read; the skin check decides about it.
        ok = size == 0 || (ReadFile(file, pBytes->data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(file);
    return ok;
}

} // namespace

BOOL CSmartBar::ReadSkinRecords(LPCWSTR pszPath, void* pContext, SmartBarPicture* (*slotFor)(void*, int)) {
    std::vector<BYTE> bytes;
    if (!pszPath || !ReadWholeFile(pszPath, &bytes))
        return FALSE;
    CSkinFile skin;
    std::string why;
    // The whole file is checked before the first slot is filled, so a refused file leaves the
    // pictures as they were.
    if (!CSmartBarSkin::Check(bytes.data(), bytes.size(), &skin, &why)) {
        NKDbgPrintfW(u"ERR:[CSmartBar::LoadSkin]: %s refused: %S\r\n", pszPath, why.c_str());
        return FALSE;
    }
    // A record whose id has no slot is skipped, not an error.
    for (const SkinRecord& r : skin.GetRecords())
        if (SmartBarPicture* pSlot = slotFor(pContext, r.id))
            LoadSkinPicture(pSlot, r.pixels, r.width, r.height, r.bytesPerPixel);
    return TRUE;
}
