// The common base of the DSP drivers: opens the DSP port "ASP1:" and wraps its I2C and SPI controls.
#pragma once

#include "windows.h"

class CAsp {
public:
    CAsp() = default;
    virtual ~CAsp();
    CAsp(const CAsp&) = delete;
    CAsp& operator=(const CAsp&) = delete;

    // Opens the port when closed, configures it, SPI and I2C; TRUE while the port is open.
    virtual BOOL Initialize(DWORD portHigh, DWORD portLow, int resetPin, DWORD i2cAddress, DWORD i2cClock,
                            DWORD spiClock);
    virtual BOOL ChangeWorkMode(int mode) = 0;
    virtual BOOL Reserved2() = 0;
    virtual BOOL Reserved3() = 0;
    virtual BOOL Reserved4() = 0;
    virtual BOOL ConfigSpi(DWORD clock) = 0;
    virtual BOOL ConfigIIC(DWORD clock) = 0;
    virtual void Reserved7() {}

    BOOL WriteI2c(DWORD reg, const BYTE* pData, DWORD length);
    BOOL ReadI2c(DWORD reg, BYTE* pBuffer, DWORD length);
    // Two bytes, high byte first.
    BOOL WriteI2c16(DWORD reg, WORD value);
    BOOL ReadI2c16(DWORD reg, WORD* pValue);
    BOOL WriteSpi(const BYTE* pHeader, DWORD headerLength, const BYTE* pData, DWORD dataLength, DWORD flags);
    BOOL ReadSpi(const BYTE* pHeader, DWORD headerLength, BYTE* pBuffer, DWORD length);

    BOOL IsOpen() const { return m_hPort != INVALID_HANDLE_VALUE; }
    int GetResetPin() const { return m_iResetPin; }
    DWORD GetI2cAddress() const { return m_dwI2cAddress; }

protected:
    BOOL Control(DWORD code, void* pIn, DWORD inSize, void* pOut, DWORD outSize);

    HANDLE m_hPort = INVALID_HANDLE_VALUE;
    DWORD m_dwI2cAddress = 0x58;
    int m_iWorkMode = 0;
    int m_iResetPin = -1;
};
