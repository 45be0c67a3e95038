// The FM1388 voice processor over the DSP port: 16-bit registers and an indirect 32-bit memory window
// on I2C, firmware bursts on SPI, a reset through the GPIO driver, and its work-mode tables.
#pragma once

#include <string>
#include <vector>

#include "Asp.h"

class CAspFM1388 : public CAsp {
public:
    static constexpr int kDataSlots = 14;
    static constexpr int kFirmwareCount = 4;

    CAspFM1388() = default;
    ~CAspFM1388() override = default;

    BOOL Initialize(DWORD portHigh, DWORD portLow, int resetPin, DWORD i2cAddress, DWORD i2cClock,
                    DWORD spiClock) override;
    BOOL ChangeWorkMode(int mode) override;
    BOOL Reserved2() override { return FALSE; }
    BOOL Reserved3() override { return FALSE; }
    BOOL Reserved4() override { return FALSE; }
    BOOL ConfigSpi(DWORD clock) override;
    BOOL ConfigIIC(DWORD clock) override;

    BOOL SetData(int slot, const DWORD* pTable, DWORD lengthInWords);
    BOOL SetFirmwareData(int index, DWORD address, const WCHAR* pszPath);
    BOOL MemWrite(DWORD address, DWORD value);
    BOOL MemRead(DWORD address, DWORD* pValue);
    BOOL Asp_WriteI2cDataBuff(const DWORD* pTable, DWORD lengthInWords);
    BOOL BurstWrite(DWORD address, const BYTE* pData, DWORD length);
    BOOL ASP_DownloadFW(DWORD address, const WCHAR* pszPath);
    int GetWorkMode() const { return m_iWorkMode; }

private:
    BOOL Reset();
    BOOL WriteTable(int slot);
    BOOL StartUpCheck();
    BOOL DownloadAll();
    BOOL FirmwareRuns();

    std::vector<DWORD> m_tables[kDataSlots];
    DWORD m_dwFirmwareAddress[kFirmwareCount] = {};
    std::u16string m_strFirmwarePath[kFirmwareCount];
    bool m_bFirmwarePathSet[kFirmwareCount] = {};
};
