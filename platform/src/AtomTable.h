// Process-wide string atoms (0xC000..0xFFFF) of window classes; registered messages have their own table.
#pragma once

#include <string>

#include "wintypes.h"

namespace velmora {

class AtomTable {
public:
    // The atom of name (case-insensitive), made on first use; 0 for an empty name or a full table.
    static ATOM Add(const WCHAR* name);
    // 0 when name has no atom.
    static ATOM Find(const WCHAR* name);

    static constexpr ATOM First = 0xC000;
    static constexpr ATOM Last = 0xFFFF;
};

} // namespace velmora
