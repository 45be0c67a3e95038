// The unit's paths (\ResidentFlash\..., \USB Disk\..., \Temp\...) as host paths under the data root.
// Components match case-insensitively, as on the unit; nothing resolves outside the root.
#pragma once

#include <string>
#include <string_view>

#include "wintypes.h"

namespace velmora {

class UnitPath {
public:
    struct Result {
        bool ok = false;
        std::string hostPath;        // set when ok: where the entry lies, links on the way followed
        bool exists = false;         // the whole path names an existing entry
        DWORD error = ERROR_SUCCESS; // ERROR_INVALID_NAME, ERROR_ACCESS_DENIED or ERROR_PATH_NOT_FOUND
        std::string reason;          // why the path was refused, for the debug output
    };

    // '\' and '/' both separate; a path without a leading separator starts at the root too. Links are
    // followed as long as they stay under the root and out of the platform's folder.
    static Result Resolve(std::u16string_view unitPath);
    static Result Resolve(std::string_view unitPathUtf8);

    // Resolves, or sets the last error (and logs why) and returns false.
    static bool ToHost(const WCHAR* unitPath, std::string* hostPath, bool* exists = nullptr);

    // The unit path of a host path under the root; empty when it lies outside.
    static std::u16string FromHost(const std::string& hostPath);

    // realpath of Config().root; empty when the root does not exist.
    static std::string RootFolder();
    // <root>/.velmora: the platform's own files, out of reach of unit paths.
    static std::string PlatformFolder();
};

} // namespace velmora
