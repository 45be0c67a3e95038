// Opens an entry of a held folder as a regular file: never through a link, never a folder, a FIFO or a
// device, and without blocking on the way.
#pragma once

#include <sys/types.h>

#include <string>

namespace velmora {

class RegularFile {
public:
    // name in folder with open(2) flags (O_CREAT, O_EXCL, O_TRUNC, O_APPEND as given). The descriptor, or
    // -1 with errno set: EISDIR for a folder, EACCES for anything else that is not a regular file, ELOOP
    // for a link.
    static int Open(int folder, const std::string& name, int flags, mode_t mode = 0666);
};

} // namespace velmora
