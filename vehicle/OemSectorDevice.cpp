/*
 * Opens the existing driver for reading and writing, shared with other openers.
 */
#include "OemSectorDevice.h"

HANDLE OpenOemSectorDevice() {
    return CreateFileW(u"OPD1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
}
