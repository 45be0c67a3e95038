/*
 * Asks the open descriptor, not a name, for owner and mode; a failed fstat counts as no.
 */
#include "PrivateShm.h"

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

bool OwnedByUsAlone(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

} // namespace velmora
