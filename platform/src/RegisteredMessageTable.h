// Registered window messages shared by every process of one user and one data root, so that the
// same name gives the same id everywhere (0xC000..0xFFFF). The table is a POSIX shared-memory file of
// length-prefixed UTF-16 names, id = 0xC000 + position, locked with flock (a dead holder frees it).
// Without windows across processes, the process's own atom table answers.
#pragma once

#include <string>

#include "wintypes.h"

namespace velmora {

class RegisteredMessageTable {
public:
    // The id of name (case-insensitive), made on first use; 0 for an empty name or a full table.
    static UINT Register(const WCHAR* name);
    // Whether id was registered under the current root.
    static bool IsRegistered(UINT id);
    // Removes a root's table (tests clean up their temporary roots).
    static void RemoveNamespace(const std::string& root);

    static constexpr UINT First = 0xC000;
    static constexpr UINT Last = 0xFFFF;
};

} // namespace velmora
