/*
 * Holds the path rules as string and attribute tests, plus one directory walk that applies them.
 * ForEachEntry sorts each found entry with EntryKind, builds a folder's path through Subfolder and
 * hands name and path to the visitor. Nothing is kept between calls, so callers hold the current
 * folder themselves.
 */
#include "MediaFolderPath.h"

const WCHAR* CMediaFolderPath::DriveRoot(int device) {
    switch (device) {
    case 8:
        return u"\\USB Disk\\";
    case 14:
        return u"\\USB Disk2\\";
    case 9:
        return u"\\MEDIA CARD\\";
    case 15:
        return u"\\GPS CARD\\";
    default:
        return nullptr;
    }
}

const WCHAR* CMediaFolderPath::BrowseRoot(int device) {
    return device == 15 ? nullptr : DriveRoot(device);
}

int CMediaFolderPath::EntryKind(const WIN32_FIND_DATA& data) {
    if (data.cFileName[0] == u'.')
        return ENTRY_SKIP;
    // Folders are decided before the hidden and system test, so a hidden folder is still taken
    // while a hidden file is not.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A folder link leads to a folder listed elsewhere, or to one of its own parents.
        return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? ENTRY_SKIP : ENTRY_FOLDER;
    }
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        return ENTRY_SKIP;
    return ENTRY_FILE;
}

std::u16string CMediaFolderPath::Parent(const WCHAR* folder) {
    std::u16string parent(folder ? folder : u"");
    if (parent.size() <= 2)
        return std::u16string();
    parent.pop_back(); // its own backslash
    // Stops at the backslash before the last name and keeps it, so the result can again be used as
    // a base.
    while (!parent.empty() && parent.back() != u'\\')
        parent.pop_back();
    return parent;
}

std::u16string CMediaFolderPath::Subfolder(const WCHAR* base, const WCHAR* name) {
    if (!base || !name || !name[0])
        return std::u16string();
    std::u16string path = std::u16string(base) + name + u"\\";
    // 256 characters plus "*.*" make 259, which leaves one for the terminating null.
    return path.size() > kMaxFolderPath ? std::u16string() : path;
}

BOOL CMediaFolderPath::ForEachEntry(const WCHAR* folder, const Visit& visit) {
    if (!folder)
        return FALSE;
    const std::u16string base(folder);
    WIN32_FIND_DATA data;
    HANDLE hFind = FindFirstFile((base + u"*.*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL bGoOn = TRUE;
    do {
        const int kind = EntryKind(data);
        if (kind == ENTRY_FOLDER) {
            bGoOn = visit(data.cFileName, Subfolder(folder, data.cFileName), TRUE);
        } else if (kind == ENTRY_FILE) {
            const std::u16string path = base + data.cFileName;
            if (path.size() <= kMaxFilePath)
                bGoOn = visit(data.cFileName, path, FALSE);
        }
        Sleep(0); // the GUI thread keeps drawing
    } while (bGoOn && FindNextFile(hFind, &data));
    // Reached at the end of the listing and when the visitor stops it; both return TRUE.
    FindClose(hFind);
    return TRUE;
}
