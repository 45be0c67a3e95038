// Opens a file of the unit's storage with CreateFile's dispositions, share modes and last errors.
#pragma once

#include <memory>

#include "FileObject.h"
#include "UnitPathWalk.h"

namespace velmora {

class FileOpener {
public:
    // entry comes from a walk that followed a last link. Regular files only: a folder, a FIFO or a device
    // is refused with ERROR_ACCESS_DENIED. Null with the last error set on failure; on success the last
    // error is ERROR_ALREADY_EXISTS when OPEN_ALWAYS or CREATE_ALWAYS met an existing file, else
    // ERROR_SUCCESS.
    static std::shared_ptr<FileObject> Open(const UnitPathWalk::Entry& entry, DWORD access, DWORD share,
                                            DWORD disposition, DWORD flagsAndAttributes);
};

} // namespace velmora
