// The folder rules the media library and the picture browser share: which listed entries the walks
// and the folder lists take, and the paths of a folder's parent and of its subfolders.
#pragma once

#include <string>

#include "windows.h"

class CMediaFolderPath {
public:
    // A folder is entered only when its path with the trailing backslash leaves room for "*.*" within
    // 260 characters; longer file paths are left out.
    static constexpr size_t kMaxFolderPath = 256;
    static constexpr size_t kMaxFilePath = 260;

    enum EntryKinds { ENTRY_SKIP, ENTRY_FOLDER, ENTRY_FILE };
    // Dot names, folder links, hidden and system files are left out.
    static int EntryKind(const WIN32_FIND_DATA& data);
    // "\USB Disk\a\b\" gives "\USB Disk\a\"; empty when there is no parent.
    static std::u16string Parent(const WCHAR* folder);
    // base + name + "\"; empty when that path is too long to list: cut short, it would name another
    // folder.
    static std::u16string Subfolder(const WCHAR* base, const WCHAR* name);
};
