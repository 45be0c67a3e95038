// The authentication coprocessor on the I2C bus: identity, certificate and challenge signatures, read
// through its registers. One object for the process; each device open gives it a new channel.
#pragma once

#include <mutex>
#include <vector>

#include "projection/iap/CIapI2CChannel.h"
#include "projection/iap/IapRef.h"

class CIapAuthChip {
public:
    enum Register : BYTE {
        kMajor = 0x02,
        kMinor = 0x03,
        kDeviceId = 0x04,
        kErrorCode = 0x05,
        kControl = 0x10,
        kSignatureLength = 0x11,
        kSignature = 0x12,
        kChallenge = 0x21,
        kCertificateLength = 0x30,
        kCertificate = 0x31,
    };
    static constexpr int kLengthReads = 22;
    static constexpr int kReadyChecks = 11;
    static constexpr DWORD kReadySleepMs = 100;

    static CIapAuthChip& Instance();

    void SetChannel(IapRef<CIapI2CChannel> channel);
    // Read failures (or no channel) leave the outputs as they were.
    BOOL ReadIdentity(BYTE& major, BYTE& minor, DWORD& deviceId);
    BOOL WriteChallenge(WORD length, const BYTE* challenge);
    BOOL StartSignature();
    BYTE GetStatus();
    bool IsSignatureReady();
    BYTE GetErrorCode();
    // The first nonzero reading of the register, at most 22 tries; 0 (with the "FAIL" line) otherwise.
    BOOL GetDataLength(BYTE reg, WORD& length);
    BOOL ReadCertificate(WORD& length, std::vector<BYTE>& bytes);
    BOOL ReadSignature(WORD& length, std::vector<BYTE>& bytes);

private:
    CIapAuthChip() = default;
    IapRef<CIapI2CChannel> Channel();
    // Nothing when the length stays 0 or the read fails.
    BOOL ReadData(BYTE lengthReg, BYTE dataReg, WORD& length, std::vector<BYTE>& bytes);

    std::mutex m_lock;
    IapRef<CIapI2CChannel> m_channel;
};
