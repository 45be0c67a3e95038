// The folder rules the media library and the picture browser share: which listed entries the walks
// and the folder lists take, and the paths of a folder's parent and of its subfolders.
#pragma once

#include <functional>
#include <string>

#include "windows.h"

class CMediaFolderPath {
public:
    // A folder is entered only when its path with the trailing backslash leaves room for "*.*" within
    // 260 characters; longer file paths are left out.
    static constexpr size_t kMaxFolderPath = 256;
    static constexpr size_t kMaxFilePath = 260;

    // The folder a device's scan walks ("\USB Disk\" for 8, "\USB Disk2\" 14, "\MEDIA CARD\" 9,
    // "\GPS CARD\" 15), null for devices without files; the folder view's root, none for "GPS CARD".
    static const WCHAR* DriveRoot(int device);
    static const WCHAR* BrowseRoot(int device);

    enum EntryKinds { ENTRY_SKIP, ENTRY_FOLDER, ENTRY_FILE };
    // Dot names, folder links, hidden and system files are left out.
    static int EntryKind(const WIN32_FIND_DATA& data);
    // visit (name, path, bFolder) for each entry taken, in the order the file system gives them: a
    // folder with its path (Subfolder: empty when too long to list), a file with its full path unless
    // that is longer than 260 characters. The thread yields after each entry; visit returns FALSE to
    // stop. FALSE when the folder cannot be listed.
    using Visit = std::function<BOOL(const WCHAR* name, const std::u16string& path, BOOL bFolder)>;
    static BOOL ForEachEntry(const WCHAR* folder, const Visit& visit);
    // "\USB Disk\a\b\" gives "\USB Disk\a\"; empty when there is no parent.
    static std::u16string Parent(const WCHAR* folder);
    // base + name + "\"; empty when that path is too long to list: cut short, it would name another
    // folder.
    static std::u16string Subfolder(const WCHAR* base, const WCHAR* name);
};
