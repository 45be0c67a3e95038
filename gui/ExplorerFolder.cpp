/*
 * Lists a folder through the Win32 file search and decides which entries a file explorer shows and
 * as what type. List builds the search pattern, drops names that begin with a dot, and hands the
 * rest to a visitor, with files passed through the extension filter and folders not. The path
 * functions expect folders that begin and end with a backslash, which is what lets a pattern or a
 * subfolder name be appended directly. There is no state between calls.
 */
#include "ExplorerFolder.h"

namespace {

const WCHAR kAllFiles[] = u"*.*";

const WCHAR* const kStorageNames[] = {u"USB Disk", u"MEDIA CARD", u"GPS CARD", u"SDMMC"};
// ExtensionIn walks these lists up to the null entry, so each has to end with one.
const WCHAR* const kAudioExtensions[] = {u"MP3", u"WMA", nullptr};
const WCHAR* const kVideoExtensions[] = {u"AVI", u"MP4", u"WMV", u"RMVB", nullptr};
const WCHAR* const kPictureExtensions[] = {u"BMP", u"JPG", u"PNG", u"TIF", u"GIF", nullptr};

// The text after the last '.', or null when there is none.
const WCHAR* ExtensionOf(const WCHAR* name) {
    // The last dot counts, so "a.b.mp3" gives "mp3"; a name ending in a dot gives an empty text,
    // not null.
    const WCHAR* dot = name ? wcsrchr(name, u'.') : nullptr;
    return dot ? dot + 1 : nullptr;
}

BOOL ExtensionIn(const WCHAR* name, const WCHAR* const* list) {
    const WCHAR* ext = ExtensionOf(name);
    for (int i = 0; ext && list[i]; ++i) {
        if (_wcsicmp(ext, list[i]) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL IsSeparator(WCHAR c) {
    return c == u' ' || c == u',' || c == u';' || c == u'|';
}

} // namespace

BOOL CExplorerFolder::MakePattern(const WCHAR* folder, WCHAR* pattern) {
    // The terminator has to fit as well: with MAX_PATH 260 a folder of 256 characters passes (259
    // in all) and one of 257 does not. The caller's buffer must hold MAX_PATH characters.
    if (!folder || wcslen(folder) + wcslen(kAllFiles) >= MAX_PATH)
        return FALSE;
    wcscpy(pattern, folder);
    wcscat(pattern, kAllFiles);
    return TRUE;
}

BOOL CExplorerFolder::IsUsablePath(const WCHAR* folder) {
    WCHAR pattern[MAX_PATH];
    // An empty path already fails on its first character, so the index of the last one cannot go
    // below zero. For "\" both tests look at the same character.
    if (!folder || folder[0] != u'\\' || folder[wcslen(folder) - 1] != u'\\')
        return FALSE;
    return MakePattern(folder, pattern);
}

BOOL CExplorerFolder::IsStorageName(const WCHAR* name) {
    for (const WCHAR* storage : kStorageNames) {
        if (name && wcsstr(name, storage))
            return TRUE;
    }
    return FALSE;
}

BOOL CExplorerFolder::FilterAccepts(const WCHAR* filter, const WCHAR* name) {
    if (!filter || !filter[0])
        return TRUE;
    const WCHAR* ext = ExtensionOf(name);
    // Names without an extension are refused here, which also keeps an empty filter entry, as
    // after a trailing semicolon, from matching.
    if (!ext || !ext[0])
        return FALSE;
    size_t extLength = wcslen(ext);
    for (const WCHAR* p = filter; *p;) {
        while (IsSeparator(*p))
            ++p;
        if (p[0] == u'*' && p[1] == u'.')
            p += 2;
        else if (p[0] == u'.')
            ++p;
        const WCHAR* end = p;
        while (*end && !IsSeparator(*end))
            ++end;
        // Comparing lengths first makes it a whole match: "MP" does not accept "a.mp3". In
        // "*.MP3;WMA" the name "b.wma" fails on the first entry and matches the second. Wildcards
        // are not expanded, so "*.*" leaves "*" to be compared literally.
        if (static_cast<size_t>(end - p) == extLength && _wcsnicmp(p, ext, extLength) == 0)
            return TRUE;
        p = end;
    }
    return FALSE;
}

BOOL CExplorerFolder::IsAudioFile(const WCHAR* name) {
    return ExtensionIn(name, kAudioExtensions);
}

BOOL CExplorerFolder::IsVideoFile(const WCHAR* name) {
    return ExtensionIn(name, kVideoExtensions);
}

BOOL CExplorerFolder::IsPictureFile(const WCHAR* name) {
    return ExtensionIn(name, kPictureExtensions);
}

BOOL CExplorerFolder::ToParent(CWideString& folder) {
    int length = folder.GetLength();
    // The shortest folder below the root, such as "\A\", has three characters.
    if (length <= 2)
        return FALSE;
    const WCHAR* text = folder.GetBuffer();
    // For "\USB Disk\Music\", 16 characters long, the search starts at 15 and stops at 10, behind
    // the backslash before "Music"; the last 6 characters go.
    int keep = length - 1; // past the closing "\"
    while (keep > 0 && text[keep - 1] != u'\\')
        --keep;
    folder.DeleteTail(length - keep);
    return TRUE;
}

CExplorerFolder::EntryType CExplorerFolder::FileType(const WCHAR* name) {
    if (IsAudioFile(name))
        return ENTRY_AUDIO;
    if (IsVideoFile(name))
        return ENTRY_VIDEO;
    return IsPictureFile(name) ? ENTRY_PICTURE : ENTRY_FILE;
}

BOOL CExplorerFolder::List(const WCHAR* folder, const WCHAR* filter, const Visitor& visit) {
    WCHAR pattern[MAX_PATH];
    if (!MakePattern(folder, pattern))
        return FALSE;
    WIN32_FIND_DATA data = {};
    HANDLE hFind = FindFirstFile(pattern, &data);
    // A search without a single match ends here too, so FALSE can also mean an empty folder.
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL bRoot = wcscmp(folder, u"\\") == 0;
    do {
        const WCHAR* name = data.cFileName;
        // Skips "." and ".." along with other names that start with a dot. In this loop continue
        // still runs FindNextFile, so the search moves on.
        if (name[0] == u'.')
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!bRoot)
                visit(ENTRY_FOLDER, name);
            else if (IsStorageName(name))
                visit(ENTRY_STORAGE, name);
        } else if (!filter || !filter[0]) {
            // Without a filter the type is not looked up: even "a.mp3" is reported as a plain
            // file. The name points into the search data, which the next entry overwrites, so a
            // visitor has to copy what it keeps.
            visit(ENTRY_FILE, name);
        } else if (FilterAccepts(filter, name)) {
            visit(FileType(name), name);
        }
        // Reading a folder runs inside a frame: let other threads in between entries.
        Sleep(0);
    } while (FindNextFile(hFind, &data));
    FindClose(hFind);
    return TRUE;
}
