// The coprocessor's bus: register reads and writes as transaction records to "I2C1:", each retried up
// to 100 times. Multi-byte words go most significant byte first.
#pragma once

#include <string>
#include <vector>

#include "projection/iap/CIapRefCounted.h"
#include "projection/iap/IapRef.h"

class CIapI2CChannel : public CIapRefCounted {
public:
    static constexpr int kAttempts = 100;

    static IapRef<CIapI2CChannel> Open(const std::u16string& device, WORD readAddress, WORD writeAddress,
                                       DWORD speed);
    ~CIapI2CChannel() override;

    virtual BOOL WriteRegister(BYTE reg, const BYTE* bytes, DWORD count);
    virtual BOOL ReadRegister(BYTE reg, std::vector<BYTE>& bytes, DWORD count);
    BOOL WriteByte(BYTE reg, BYTE value);
    BOOL ReadByte(BYTE reg, BYTE& value);
    BOOL WriteWord16(BYTE reg, WORD value);
    BOOL ReadWord16(BYTE reg, WORD& value);
    BOOL WriteWord32(BYTE reg, DWORD value);
    BOOL ReadWord32(BYTE reg, DWORD& value);

protected:
    CIapI2CChannel(HANDLE stream, WORD readAddress, WORD writeAddress, DWORD speed);

private:
    BOOL Transact(BYTE reg, const void* readPhase, const void* addressPhase, DWORD read, BYTE* data,
                  DWORD count);

    HANDLE m_stream;
    WORD m_readAddress, m_writeAddress;
    DWORD m_speed;
};
