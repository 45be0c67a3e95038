/*
 * Reads and writes the chip's registers over a replaceable I2C channel. Each operation takes its
 * own reference to the channel under the lock and then works without it, so SetChannel can swap
 * the channel meanwhile without waiting for bus traffic. For a signature, the challenge is
 * written, signing is started, the status is polled until ready, and then the result is read.
 */
#include "projection/iap/CIapAuthChip.h"

#include <cstdio>

CIapAuthChip& CIapAuthChip::Instance() {
    static CIapAuthChip chip;
    return chip;
}

void CIapAuthChip::SetChannel(IapRef<CIapI2CChannel> channel) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_channel = std::move(channel);
}

IapRef<CIapI2CChannel> CIapAuthChip::Channel() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_channel;
}

BOOL CIapAuthChip::ReadIdentity(BYTE& major, BYTE& minor, DWORD& deviceId) {
    if (IapRef<CIapI2CChannel> channel = Channel()) {
        channel->ReadByte(kMajor, major);
        channel->ReadByte(kMinor, minor);
        channel->ReadWord32(kDeviceId, deviceId);
    }
    return TRUE;
}

BOOL CIapAuthChip::WriteChallenge(WORD length, const BYTE* challenge) {
    IapRef<CIapI2CChannel> channel = Channel();
    return channel && channel->WriteRegister(kChallenge, challenge, length);
}

BOOL CIapAuthChip::StartSignature() {
    IapRef<CIapI2CChannel> channel = Channel();
    return channel && channel->WriteByte(kControl, 1);
}

BYTE CIapAuthChip::GetStatus() {
    BYTE status = 0x80;
    IapRef<CIapI2CChannel> channel = Channel();
    // A failed read may have altered status, so the error value is set again.
    if (!channel || !channel->ReadByte(kControl, status))
        status = 0x80;
    return static_cast<BYTE>(status & 0xF0);
}

bool CIapAuthChip::IsSignatureReady() {
    // Bit 7 is masked out, so 0x10 and 0x90 both count as ready, while GetStatus's error value
    // 0x80 does not.
    return (GetStatus() & 0x70) == 0x10;
}

BYTE CIapAuthChip::GetErrorCode() {
    BYTE code = 0;
    if (IapRef<CIapI2CChannel> channel = Channel())
        channel->ReadByte(kErrorCode, code);
    return code;
}

BOOL CIapAuthChip::GetDataLength(BYTE reg, WORD& length) {
    IapRef<CIapI2CChannel> channel = Channel();
    // Without a channel the loop is skipped and the failure line is printed. The tries follow one
    // another without a pause.
    for (int i = 0; channel && i < kLengthReads; ++i) {
        WORD value = 0;
        if (channel->ReadWord16(reg, value) && value != 0) {
            length = value;
            return TRUE;
        }
    }
    std::printf("FAIL: Get data length from reg %x  failed\n", reg);
    std::fflush(stdout);
    return FALSE;
}

BOOL CIapAuthChip::ReadCertificate(WORD& length, std::vector<BYTE>& bytes) {
    return ReadData(kCertificateLength, kCertificate, length, bytes);
}

BOOL CIapAuthChip::ReadSignature(WORD& length, std::vector<BYTE>& bytes) {
    return ReadData(kSignatureLength, kSignature, length, bytes);
}

BOOL CIapAuthChip::ReadData(BYTE lengthReg, BYTE dataReg, WORD& length, std::vector<BYTE>& bytes) {
    bytes.clear();
    // length is already set once this succeeds, even if the data read then fails, so callers must
    // go by the result.
    if (!GetDataLength(lengthReg, length))
        return FALSE;
    IapRef<CIapI2CChannel> channel = Channel();
    if (channel && channel->ReadRegister(dataReg, bytes, length))
        return TRUE;
    // Clears whatever a failed read may have left behind.
    bytes.clear();
    return FALSE;
}
