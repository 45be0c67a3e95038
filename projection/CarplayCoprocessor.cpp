/*
 * Register transfers to the coprocessor run over one I2C handle that its users share through a
 * count. Open must succeed before a read or write, which otherwise returns kI2CNotOpen, and each
 * successful open is paired with a close. Reads and writes both go through Transact and differ
 * only in its read flag and in the error code returned.
 */
#include "CarplayCoprocessor.h"

#include "iap/IapI2CRecord.h"

namespace {

constexpr DWORD kBusClockHz = 40000;
constexpr int kTries = 10;
constexpr DWORD kRetryMs = 10;
const BYTE kPhaseA[] = {0xA1, 0x23, 0xA2, 0x54};
const BYTE kPhaseB[] = {0xA1, 0x23, 0x54};

// The library serialises its coprocessor use; the handle and count are not locked.
HANDLE g_hI2CHandle = nullptr;
int g_nOpenCount = 0;

BOOL Transact(int reg, BYTE* pBuffer, int length, DWORD read) {
    IapI2CRecord record = {};
    record.writeAddress = 0x22;
    record.readAddress = 0x23;
    record.readPhase = kPhaseA;
    record.readPhaseLength = sizeof(kPhaseA);
    record.addressPhase = kPhaseB;
    record.addressPhaseLength = sizeof(kPhaseB);
    record.speed = kBusClockHz;
    record.reg = static_cast<DWORD>(reg);
    record.read = read;
    record.data = pBuffer;
    record.length = static_cast<DWORD>(length);
    // The pause follows the last failure too, so a dead bus holds the caller for at least about
    // 100 ms.
    for (int i = 0; i < kTries; ++i) {
        if (DeviceIoControl(g_hI2CHandle, IOCTL_I2C_TRANSACT, nullptr, 0, &record, sizeof(record), nullptr,
                            nullptr))
            return TRUE;
        Sleep(kRetryMs);
    }
    return FALSE;
}

} // namespace

extern "C" int IAP_I2C_Open() {
    if (!g_hI2CHandle) {
        HANDLE h = CreateFile(u"I2C1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // The count restarts with each new handle, so the increment below makes it 1.
        g_nOpenCount = 0;
        // Null is refused as well, since a null handle means closed throughout this code.
        if (h == INVALID_HANDLE_VALUE || !h) {
            NKDbgPrintfW(u"I2C_Open failed !!!\r\n");
            return kI2COpenFailed;
        }
        g_hI2CHandle = h;
    }
    NKDbgPrintfW(u"I2C_Open successfully !!!\r\n");
    ++g_nOpenCount;
    return 0;
}

extern "C" int IAP_I2C_Close() {
    if (!g_hI2CHandle)
        return 0;
    // With two users the first close only lowers the count from 2 to 1; the second closes the
    // handle and sets it to null, so a later open starts afresh.
    if (--g_nOpenCount <= 0) {
        CloseHandle(g_hI2CHandle);
        g_hI2CHandle = nullptr;
        g_nOpenCount = 0;
    }
    return 0;
}

extern "C" int IAP_I2C_Write(int reg, BYTE* pBuffer, int length) {
    if (!g_hI2CHandle) {
        NKDbgPrintfW(u"I2C_Write Error: g_hI2CHandle is NULL\r\n");
        return kI2CNotOpen;
    }
    if (Transact(reg, pBuffer, length, 0))
        return 0;
    NKDbgPrintfW(u"IAP_I2C_Write: I2C write [0x%X] failed\r\n", reg);
    return kI2CWriteFailed;
}

extern "C" int IAP_I2C_Read(int reg, BYTE* pBuffer, int length) {
    if (!g_hI2CHandle) {
        NKDbgPrintfW(u"I2C_Read: g_hI2CHandle is NULL\r\n");
        return kI2CNotOpen;
    }
    if (Transact(reg, pBuffer, length, 1))
        return 0;
    NKDbgPrintfW(u"IAP_I2C_Read: I2C read [0x%X] failed\r\n", reg);
    return kI2CReadFailed;
}

BOOL IsCarplayI2COpen() {
    return g_hI2CHandle != nullptr;
}
