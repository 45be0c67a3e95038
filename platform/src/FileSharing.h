// The share modes of the program's open files: a second open must suit every open before it.
#pragma once

#include <cstdint>

#include "wintypes.h"

namespace velmora {

class FileSharing {
public:
    // Registers an open of the file (device, inode); 0 with ERROR_SHARING_VIOLATION when it clashes.
    static uint64_t Acquire(uint64_t device, uint64_t inode, DWORD access, DWORD share);
    static void Release(uint64_t token);
    // True when no open of the file forbids deleting or renaming it.
    static bool AllowsDelete(uint64_t device, uint64_t inode);
    // True when the file may be opened with access and share now.
    static bool Allows(uint64_t device, uint64_t inode, DWORD access, DWORD share);
};

} // namespace velmora
