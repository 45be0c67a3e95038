/*
 * Turns I2C and SPI transfers into single control calls on the DSP port. Initialize opens the port
 * once and lets the derived class set up both buses through its virtual ConfigSpi and ConfigIIC;
 * I2C transfers then use the address stored there. A transfer checks that the port is open, fills
 * a record and passes it to Control, and a failure is logged and returned as FALSE. Nothing here
 * takes a lock, so a derived class that needs several transfers kept together adds its own.
 */
#include "Asp.h"

#include <cstring>

#include "aspdrv.h"

namespace {

// The first header byte lands lowest: 85 00 C0 becomes 0x00C00085. A length of 0 gives 0 without
// touching pHeader, which may then be null.
DWORD PackHeader(const BYTE* pHeader, DWORD headerLength) {
    DWORD header = 0;
    for (DWORD i = 0; i < headerLength && i < 4; ++i)
        header |= static_cast<DWORD>(pHeader[i]) << (8 * i);
    return header;
}

} // namespace

CAsp::~CAsp() {
    if (m_hPort != INVALID_HANDLE_VALUE)
        CloseHandle(m_hPort);
}

BOOL CAsp::Initialize(DWORD portHigh, DWORD portLow, int resetPin, DWORD i2cAddress, DWORD i2cClock,
                      DWORD spiClock) {
    // An open port is kept and not configured again; a second call only replaces the pin and the
    // address.
    if (m_hPort == INVALID_HANDLE_VALUE) {
        m_hPort = CreateFile(u"ASP1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
        if (m_hPort == INVALID_HANDLE_VALUE)
            NKDbgPrintfW(u"##Failed to open ASP driver! err = 0x%x\r\n", GetLastError());
        else {
            DWORD config = portHigh << 16 | portLow;
            if (!DeviceIoControl(m_hPort, IOCTL_ASP_CONFIG_PORT, &config, sizeof config, nullptr, 0, nullptr,
                                 nullptr))
                NKDbgPrintfW(u"##Failed CAspFM1388::Config ASP port error = 0x%x\r\n", GetLastError());
            ConfigSpi(spiClock);
            ConfigIIC(i2cClock);
        }
    }
    m_iResetPin = resetPin;
    m_dwI2cAddress = i2cAddress;
    // A configuration step that fails does not change the result, which tells only whether the
    // port is open.
    return IsOpen();
}

BOOL CAsp::Control(DWORD code, void* pIn, DWORD inSize, void* pOut, DWORD outSize) {
    return DeviceIoControl(m_hPort, code, pIn, inSize, pOut, outSize, nullptr, nullptr);
}

BOOL CAsp::WriteI2c(DWORD reg, const BYTE* pData, DWORD length) {
    if (!IsOpen())
        return FALSE;
    // The record has one data pointer for both directions, hence the const_cast; a write passes
    // the record as input, a read as output.
    ASP_I2C_RECORD record = {m_dwI2cAddress, reg, const_cast<BYTE*>(pData), length};
    if (Control(IOCTL_ASP_I2C_WRITE, &record, sizeof record, nullptr, 0))
        return TRUE;
    NKDbgPrintfW(u"##Failed WriteAspI2c error = 0x%x\r\n", GetLastError());
    return FALSE;
}

BOOL CAsp::ReadI2c(DWORD reg, BYTE* pBuffer, DWORD length) {
    if (!IsOpen())
        return FALSE;
    ASP_I2C_RECORD record = {m_dwI2cAddress, reg, pBuffer, length};
    if (Control(IOCTL_ASP_I2C_READ, nullptr, 0, &record, sizeof record))
        return TRUE;
    NKDbgPrintfW(u"##Failed Asp_ReadI2c error = 0x%x\r\n", GetLastError());
    return FALSE;
}

BOOL CAsp::WriteI2c16(DWORD reg, WORD value) {
    // 0x1234 goes out as 12 34, and ReadI2c16 rebuilds it as 0x12 * 256 + 0x34.
    const BYTE data[2] = {HIBYTE(value), LOBYTE(value)};
    return WriteI2c(reg, data, 2);
}

BOOL CAsp::ReadI2c16(DWORD reg, WORD* pValue) {
    BYTE data[2] = {};
    // When the read fails, *pValue keeps its old content.
    if (!pValue || !ReadI2c(reg, data, 2))
        return FALSE;
    *pValue = static_cast<WORD>(data[0] * 256 + data[1]);
    return TRUE;
}

BOOL CAsp::WriteSpi(const BYTE* pHeader, DWORD headerLength, const BYTE* pData, DWORD dataLength,
                    DWORD flags) {
    if (!IsOpen())
        return FALSE;
    ASP_SPI_RECORD record = {};
    record.dwHeader = PackHeader(pHeader, headerLength);
    record.dwHeaderLength = headerLength;
    record.pData = const_cast<BYTE*>(pData);
    record.dwDataLength = dataLength;
    record.dwFlags = flags;
    if (Control(IOCTL_ASP_SPI_WRITE, &record, sizeof record, nullptr, 0))
        return TRUE;
    NKDbgPrintfW(u"@@Failed Asp_WriteSpi error = 0x%x\r\n", GetLastError());
    return FALSE;
}

BOOL CAsp::ReadSpi(const BYTE* pHeader, DWORD headerLength, BYTE* pBuffer, DWORD length) {
    if (!IsOpen())
        return FALSE;
    ASP_SPI_RECORD record = {};
    record.dwHeader = PackHeader(pHeader, headerLength);
    record.dwHeaderLength = headerLength;
    record.pData = pBuffer;
    record.dwDataLength = length;
    if (Control(IOCTL_ASP_SPI_READ, nullptr, 0, &record, sizeof record))
        return TRUE;
    NKDbgPrintfW(u"@@Failed Asp_ReadSpi error = 0x%x\r\n", GetLastError());
    return FALSE;
}
