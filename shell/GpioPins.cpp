/*
 * Opens the GPIO driver and wraps its four pin controls, which share one helper that sends the pin
 * number as the whole input and expects no output back.
 */
#include "GpioPins.h"

namespace {

// Taking the address of the by-value parameter is enough, because without an OVERLAPPED the
// request has ended before this function returns.
BOOL PinIoctl(HANDLE hGpio, DWORD code, DWORD pin) {
    return DeviceIoControl(hGpio, code, &pin, sizeof pin, nullptr, 0, nullptr, nullptr);
}

} // namespace

HANDLE OpenGpioDevice() {
    HANDLE hGpio = CreateFile(u"GPD1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (hGpio == INVALID_HANDLE_VALUE)
        NKDbgPrintfW(u"Open %s device error!\r\n", u"GPD1:");
    return hGpio;
}

BOOL GpioPinIoctl800(HANDLE hGpio, DWORD pin) {
    return PinIoctl(hGpio, IOCTL_GPIO_PIN_800, pin);
}

BOOL GpioPinIoctl802(HANDLE hGpio, DWORD pin) {
    return PinIoctl(hGpio, IOCTL_GPIO_PIN_802, pin);
}

BOOL GpioPinIoctl803(HANDLE hGpio, DWORD pin) {
    return PinIoctl(hGpio, IOCTL_GPIO_PIN_803, pin);
}

BOOL GpioPinIoctl804(HANDLE hGpio, DWORD pin) {
    return PinIoctl(hGpio, IOCTL_GPIO_PIN_804, pin);
}
