// A unit path walked from the data root one folder at a time, each held open, so that a file call works
// on the very entry that was checked: links are followed here, never by the kernel, and no folder on the
// way may be the platform's own (compared by device and inode, whatever the path that led there).
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

#include "HostFd.h"
#include "wintypes.h"

namespace velmora {

class UnitPathWalk {
public:
    // Whether a link named by the last component is followed (opens, attributes) or is the entry itself
    // (delete, move, folders).
    enum class Last { Follow, Keep };

    struct Entry {
        bool ok = false;
        DWORD error = ERROR_SUCCESS; // ERROR_INVALID_NAME, ERROR_ACCESS_DENIED or ERROR_PATH_NOT_FOUND
        std::string reason;          // why the path was refused, for the debug output
        HostFd folder;               // holds the entry; not valid when a folder on the way is missing
        std::string name;            // the entry in folder, as stored when it exists; empty: the root itself
        std::string leafName;        // the path's last component as stored, even when it was a link followed
        bool exists = false;
        struct stat st {};    // of the entry itself when it exists
        bool isRoot = false;  // the entry is the data root
        std::string hostPath; // where it lies, for messages and for the unit path shown back

        // What a call on the entry answers when it is missing.
        DWORD MissingError() const { return folder.Valid() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND; }
        // The existing entry held open without following a link (O_PATH), for attribute calls.
        HostFd Pin() const;
        // The existing entry opened as a folder to list; invalid when it is none.
        HostFd OpenFolder() const;
        // The entry opened as a regular file (RegularFile's rules: never through a link, a folder, a FIFO
        // or a device); invalid with errno set when it cannot be.
        HostFd OpenFile(int flags) const;
    };

    static Entry Walk(std::u16string_view unitPath, Last last);
    // Walks, or sets the last error (and logs why) and returns false.
    static bool Walk(const WCHAR* unitPath, Last last, Entry* entry);

    // The name of the platform's own folder in the data root, in any case.
    static bool IsPlatformFolderName(std::u16string_view name);

    // For tests: runs as each walk starts (entry null) and after each walk that found its way, before the
    // caller acts on the entry: where another program could change the storage under the caller.
    static void SetWalkHook(std::function<void(const Entry* entry)> hook);
};

} // namespace velmora
