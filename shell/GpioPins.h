// The GPIO driver "GPD1:" and its four pin controls, used by the voice DSP's reset sequence.
#pragma once

#include "windows.h"

#define IOCTL_GPIO_PIN_800 0x80032000
#define IOCTL_GPIO_PIN_802 0x80032008
#define IOCTL_GPIO_PIN_803 0x8003200C
#define IOCTL_GPIO_PIN_804 0x80032010

// INVALID_HANDLE_VALUE when the driver cannot be opened. The caller closes the handle.
HANDLE OpenGpioDevice();
// Each passes the 4-byte pin number; the driver's answer unchanged.
BOOL GpioPinIoctl800(HANDLE hGpio, DWORD pin);
BOOL GpioPinIoctl802(HANDLE hGpio, DWORD pin);
BOOL GpioPinIoctl803(HANDLE hGpio, DWORD pin);
BOOL GpioPinIoctl804(HANDLE hGpio, DWORD pin);
