#include "MediaFolderPath.h"

int CMediaFolderPath::EntryKind(const WIN32_FIND_DATA& data) {
    if (data.cFileName[0] == u'.')
        return ENTRY_SKIP;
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
    while (!parent.empty() && parent.back() != u'\\')
        parent.pop_back();
    return parent;
}

std::u16string CMediaFolderPath::Subfolder(const WCHAR* base, const WCHAR* name) {
    if (!base || !name || !name[0])
        return std::u16string();
    std::u16string path = std::u16string(base) + name + u"\\";
    return path.size() > kMaxFolderPath ? std::u16string() : path;
}
