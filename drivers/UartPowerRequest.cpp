/*
 * Opens the chip driver as a device and sends it the power-on control without any buffers, logging
 * failures instead of passing them to the caller.
 */
#include "UartPowerRequest.h"

#include <cstdio>

#include "LanyardDriver.h"

BOOL RequestRadioPower() {
    HANDLE blc = CreateFile(u"BLC1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (blc == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(u"CreateFile BLCHandle fail\r\n");
        // Nothing was opened, so there is no handle to close on this path.
        return TRUE;
    }
    DWORD code = CLanyardDriver::IOCTL_BLC_BT_POWER_ON;
    if (!DeviceIoControl(blc, code, nullptr, 0, nullptr, 0, nullptr, nullptr)) {
        std::printf("IOCTL_BLC_BT_POWER_ON False,Try again!\r\n");
        BOOL again = DeviceIoControl(blc, code, nullptr, 0, nullptr, 0, nullptr, nullptr);
        std::printf("IOCTL_BLC_BT_POWER_ON %d!\r\n", again);
    }
    CloseHandle(blc);
    return TRUE;
}
