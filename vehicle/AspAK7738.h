// The AK7738 audio DSP over the DSP port's SPI: command transfers under one lock, the start-up
// download, and whole parameter and filter-block writes that no other thread's transfer can split.
#pragma once

#include <optional>

#include "Asp.h"
#include "PeakingFilter.h"

class CAspAK7738 : public CAsp {
public:
    static constexpr BYTE kCmdReadRegister = 0x40;
    static constexpr BYTE kCmdWriteRegister = 0xC0;
    static constexpr BYTE kCmdWriteParam = 0x80;
    static constexpr BYTE kCmdWriteBlock = 0x89;
    static constexpr BYTE kCmdWriteWord = 0xB4;
    static constexpr BYTE kCmdFollow = 0x24;
    static constexpr BYTE kCmdCloseDsp1 = 0xA4;
    static constexpr BYTE kCmdClose = 0xA5;
    static constexpr BYTE kDeviceId = 0x38;
    static constexpr int kIdAttempts = 4;

    struct RegisterPair {
        WORD reg;
        WORD value;
    };

    CAspAK7738();
    ~CAspAK7738() override;

    BOOL Initialize(DWORD portHigh, DWORD portLow, int resetPin, DWORD i2cAddress, DWORD i2cClock,
                    DWORD spiClock) override;
    BOOL ChangeWorkMode(int) override { return TRUE; }
    BOOL Reserved2() override { return TRUE; }
    BOOL Reserved3() override { return TRUE; }
    BOOL Reserved4() override { return TRUE; }
    BOOL ConfigSpi(DWORD clock) override;
    BOOL ConfigIIC(DWORD) override { return TRUE; }

    BOOL WriteCommand(BYTE command, WORD address, const BYTE* pData, DWORD length);
    BOOL WriteRegister(BYTE reg, BYTE value);
    BOOL SendDummyCommand();
    BOOL checkDeciceID();
    BOOL writeParamArray(const RegisterPair* pPairs, int count);
    BOOL writeDspInitParam(const BYTE* pImage, DWORD length);
    // Command 0x80 with the three bytes, 0x24 unless bFollow is 0, then the closing command; the lock
    // is held from the first transfer to the closing one.
    BOOL WriteParameter(WORD address, const BYTE (&data)[3], BYTE closing, BOOL bFollow = TRUE);
    // Command 0x89 with the block, 0x24 and the closing 0xA5, whole.
    BOOL WriteBlock(WORD address, const PeakingFilter::Block& block);

    void SetSampleRate(DWORD rate) { m_dwSampleRate = rate; }
    DWORD GetSampleRate() const { return m_dwSampleRate; }
    // None when the gain and Q give no finite filter.
    std::optional<PeakingFilter::Block> PeakingBlock(double frequency, double gain, double q) const;
    PeakingFilter::Block FixedQPeakingBlock(double frequency, double gain) const;

private:
    BOOL WriteRegisterImage();
    BOOL WriteImages();
    BOOL CheckIdWithRetries();
    BOOL Transfer(BYTE command, WORD address, const BYTE* pData, DWORD length);

    CRITICAL_SECTION m_csTransfer;
    DWORD m_dwSampleRate = 48000;
};
