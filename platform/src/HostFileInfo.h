// What the unit's file API reports about a host file: attributes, times, sizes and error codes.
#pragma once

#include <ctime>
#include <string>

#include "winfile.h"

struct stat;

namespace velmora {

class HostFileInfo {
public:
    // Windows error for a failed host call on path (ENOENT tells a missing file from a missing folder).
    static DWORD ErrorFromErrno(int err, const std::string& path);
    // ERROR_FILE_NOT_FOUND when path's folder exists, else ERROR_PATH_NOT_FOUND.
    static DWORD MissingError(const std::string& path);
    // How the file calls fail: the last error set, FALSE returned.
    static BOOL Fail(DWORD error);
    // Fail with the error of the host call on path that just failed.
    static BOOL FailErrno(const std::string& path);

    static FILETIME ToFileTime(const timespec& t);
    static timespec FromFileTime(const FILETIME& ft);

    // Of the entry fd holds open (O_PATH will do); false with the last error set when it cannot be read.
    static bool Query(int fd, WIN32_FILE_ATTRIBUTE_DATA* data);
    // Of the entry name in the folder fd holds, in two calls for a folder's listing; a link is not
    // followed: isLink set, data left alone.
    static bool QueryAt(int folder, const std::string& name, WIN32_FILE_ATTRIBUTE_DATA* data, bool* isLink);
    static bool IsReadOnly(const struct stat& st);

    // Read-only maps to the write permission; hidden, system, archive and temporary to an extended
    // attribute. fd holds the entry open (O_PATH will do). False with the last error set when they
    // cannot be kept.
    static bool SetAttributes(int fd, DWORD attributes);
};

} // namespace velmora
