// What the file explorer lists of one folder of the unit's storage: the storage roots at "\",
// every folder elsewhere, and the files whose extension the filter names; plus the path rules of
// moving between folders.
#pragma once

#include <functional>

#include "base/WideString.h"
#include "windows.h"

class CExplorerFolder {
public:
    enum EntryType { ENTRY_FOLDER, ENTRY_STORAGE, ENTRY_FILE, ENTRY_AUDIO, ENTRY_VIDEO, ENTRY_PICTURE };
    typedef std::function<void(EntryType type, const WCHAR* name)> Visitor;

    // folder followed by "*.*"; FALSE, writing nothing, when that does not fit in MAX_PATH.
    static BOOL MakePattern(const WCHAR* folder, WCHAR* pattern);
    // A folder path ending in "\" whose search pattern fits; FALSE for null, relative or too long.
    static BOOL IsUsablePath(const WCHAR* folder);
    // The storage folders shown at "\" (a case-sensitive part of the name, so "USB Disk2" is one).
    static BOOL IsStorageName(const WCHAR* name);
    // The filter lists whole extensions, without dots, separated by spaces, commas, semicolons or
    // bars ("EXE", "MP3;WMA"); a leading "*." or "." is allowed. Empty or null accepts every file.
    static BOOL FilterAccepts(const WCHAR* filter, const WCHAR* name);
    static BOOL IsAudioFile(const WCHAR* name);
    static BOOL IsVideoFile(const WCHAR* name);
    static BOOL IsPictureFile(const WCHAR* name);
    // "\USB Disk\Music\" becomes "\USB Disk\", and "\USB Disk\" becomes "\"; FALSE at "\".
    static BOOL ToParent(CWideString& folder);

    // Visits each entry of the folder in the order the file system gives; FALSE when it cannot be read.
    static BOOL List(const WCHAR* folder, const WCHAR* filter, const Visitor& visit);

private:
    static EntryType FileType(const WCHAR* name);
};
