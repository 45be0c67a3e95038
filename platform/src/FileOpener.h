// Opens a host file of the unit's storage with CreateFile's dispositions, share modes and last errors.
#pragma once

#include <memory>
#include <string>

#include "FileObject.h"

namespace velmora {

class FileOpener {
public:
    // hostPath comes from UnitPath. Null with the last error set on failure; on success the last error is
    // ERROR_ALREADY_EXISTS when OPEN_ALWAYS or CREATE_ALWAYS met an existing file, else ERROR_SUCCESS.
    static std::shared_ptr<FileObject> Open(const std::string& hostPath, DWORD access, DWORD share,
                                            DWORD disposition, DWORD flagsAndAttributes);
};

} // namespace velmora
