/*
 * Switches a GPIO pin by sending a fixed series of control codes, and burns time in a counted
 * loop. The device is opened and closed for each change, and a failed open shows only in the debug
 * output.
 */
#include "ChipPower.h"

#include <cstdio>

void CChipPower::Set(DWORD level) {
    NKDbgPrintfW(level ? u"SV_GpioSet 1\r\n" : u"SV_GpioSet 0\r\n");
    GpioSet(kPin, level);
}

void CChipPower::GpioSet(DWORD pin, DWORD level) {
    NKDbgPrintfW(u"SV_GpioSet: dwGpioId[%d] dwBit[%d]\r\n", pin, level);
    HANDLE gpio = CreateFile(u"GPD1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (gpio == INVALID_HANDLE_VALUE)
        NKDbgPrintfW(u"Open GPD1 device error!\r\n");
    static const DWORD kHigh[] = {0x80032010, 0x80032000, 0x80032008};
    static const DWORD kLow[] = {0x80032010, 0x80032020, 0x80032000, 0x8003200C};
    const DWORD* codes = level ? kHigh : kLow;
    // Must match the lengths of the two tables above.
    size_t count = level ? 3 : 4;
    for (size_t i = 0; i < count; ++i)
        DeviceIoControl(gpio, codes[i], &pin, sizeof(pin), nullptr, 0, nullptr, nullptr);
    if (gpio != INVALID_HANDLE_VALUE)
        CloseHandle(gpio);
}

void CChipPower::BusyDelay(DWORD units, const char* tag) {
    DWORD start = GetTickCount();
    // volatile keeps the compiler from removing the empty loop. Units above 42949 would wrap the
    // 32-bit product.
    volatile DWORD turns = 0;
    for (DWORD i = 0; i < units * 100000; ++i)
        turns = i;
    (void)turns;
    std::printf("%sdelay time:%d, Passed time:%d\r\n", tag, static_cast<int>(units),
                static_cast<int>(GetTickCount() - start));
}
