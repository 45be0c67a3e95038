// Registered window messages shared by every process of one user and one data root, so that the
// same name gives the same id everywhere (0xC000..0xFFFF). Each name prefers an id of its own hash, so
// that a name registered before windows are shared (a static initialiser, before the root is known)
// already has the id the root's table will give it; the table settles the rare names that want the
// same id. The table is a POSIX shared-memory file of (id, length, UTF-16 name) records, locked with
// flock (a holder that dies frees it). Within a process a name keeps the first id it was given.
#pragma once

#include <string>

#include "wintypes.h"

namespace velmora {

class RegisteredMessageTable {
public:
    // The id of name (case-insensitive), made on first use; 0 for an empty name or a full table.
    static UINT Register(const WCHAR* name);
    // Whether id was registered under the current root (or, without sharing, in this process).
    static bool IsRegistered(UINT id);
    // Puts the names registered before windows were shared into the root's table (when they are now).
    static void ShareEarlierNames();
    // The id name asks for before any other name has it.
    static UINT PreferredId(const WCHAR* name);
    // Removes a root's table (tests clean up their temporary roots).
    static void RemoveNamespace(const std::string& root);

    static constexpr UINT First = 0xC000;
    static constexpr UINT Last = 0xFFFF;
};

} // namespace velmora
