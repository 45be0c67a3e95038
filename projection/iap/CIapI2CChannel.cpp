/*
 * Carries out register accesses as synchronous device control calls. The byte, 16-bit and 32-bit
 * accessors convert their values and go through the virtual WriteRegister and ReadRegister, which
 * both end in Transact. A write takes one transaction, a read takes two in a fixed order. Nothing
 * here locks, so callers that share a channel must keep the two halves of a read together.
 */
#include "projection/iap/CIapI2CChannel.h"

#include "projection/iap/IapI2CRecord.h"
#include "windebug.h"

namespace {

// The driver's phase words of a register read: the address phase, then the data phase.
const WORD kAddressPhase = 0x63A1;
const WORD kReadPhase = 0x54A2;

} // namespace

IapRef<CIapI2CChannel> CIapI2CChannel::Open(const std::u16string& device, WORD readAddress, WORD writeAddress,
                                            DWORD speed) {
    HANDLE stream = CreateFile(device.c_str(), 0, 0, nullptr, 0, 0, nullptr);
    if (stream == INVALID_HANDLE_VALUE) {
        RETAILMSG(1, (u"Open I2C Err %x\r\n", GetLastError()));
        return {};
    }
    return IapRef<CIapI2CChannel>(new CIapI2CChannel(stream, readAddress, writeAddress, speed));
}

CIapI2CChannel::CIapI2CChannel(HANDLE stream, WORD readAddress, WORD writeAddress, DWORD speed)
    : m_stream(stream), m_readAddress(readAddress), m_writeAddress(writeAddress), m_speed(speed) {}

CIapI2CChannel::~CIapI2CChannel() {
    CloseHandle(m_stream);
}

// A null phase pointer switches that phase off by giving it length 0; otherwise it points at a
// 2-byte word. The record holds raw pointers, so data and both phase words must stay valid until
// the call returns.
BOOL CIapI2CChannel::Transact(BYTE reg, const void* readPhase, const void* addressPhase, DWORD read,
                              BYTE* data, DWORD count) {
    IapI2CRecord record{};
    record.writeAddress = m_writeAddress;
    record.readAddress = m_readAddress;
    record.readPhase = readPhase;
    record.readPhaseLength = readPhase ? 2 : 0;
    record.addressPhase = addressPhase;
    record.addressPhaseLength = addressPhase ? 2 : 0;
    record.speed = m_speed;
    record.reg = reg;
    record.read = read;
    record.data = data;
    record.length = count;
    static const BYTE kZeros[16] = {};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        DWORD returned = 0;
        // The record goes in as the output buffer, while the input is only zeros. A retry follows
        // at once with the same record, so the error logged after the loop belongs to the last
        // attempt.
        if (DeviceIoControl(m_stream, IOCTL_I2C_TRANSACT, const_cast<BYTE*>(kZeros), sizeof(kZeros), &record,
                            sizeof(record), &returned, nullptr))
            return TRUE;
    }
    RETAILMSG(1, (u"IOCTL_I2C_TRANSACT Err %x\r\n", GetLastError()));
    return FALSE;
}

BOOL CIapI2CChannel::WriteRegister(BYTE reg, const BYTE* bytes, DWORD count) {
    return Transact(reg, nullptr, nullptr, 0, const_cast<BYTE*>(bytes), count);
}

BOOL CIapI2CChannel::ReadRegister(BYTE reg, std::vector<BYTE>& bytes, DWORD count) {
    bytes.resize(count);
    // The address phase must succeed before the data phase is tried. The vector already has count
    // bytes by then, so after a failure its size says nothing about received data.
    return Transact(reg, nullptr, &kAddressPhase, 0, bytes.data(), count) &&
           Transact(reg, &kReadPhase, nullptr, 1, bytes.data(), count);
}

BOOL CIapI2CChannel::WriteByte(BYTE reg, BYTE value) {
    return WriteRegister(reg, &value, 1);
}

BOOL CIapI2CChannel::ReadByte(BYTE reg, BYTE& value) {
    std::vector<BYTE> bytes;
    if (!ReadRegister(reg, bytes, 1))
        return FALSE;
    // The caller's value changes only after a successful read.
    value = bytes[0];
    return TRUE;
}

BOOL CIapI2CChannel::WriteWord16(BYTE reg, WORD value) {
    const BYTE bytes[] = {static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)};
    return WriteRegister(reg, bytes, 2);
}

BOOL CIapI2CChannel::ReadWord16(BYTE reg, WORD& value) {
    std::vector<BYTE> bytes;
    if (!ReadRegister(reg, bytes, 2))
        return FALSE;
    value = static_cast<WORD>(bytes[0] << 8 | bytes[1]);
    return TRUE;
}

BOOL CIapI2CChannel::WriteWord32(BYTE reg, DWORD value) {
    const BYTE bytes[] = {static_cast<BYTE>(value >> 24), static_cast<BYTE>(value >> 16),
                          static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)};
    return WriteRegister(reg, bytes, 4);
}

BOOL CIapI2CChannel::ReadWord32(BYTE reg, DWORD& value) {
    std::vector<BYTE> bytes;
    if (!ReadRegister(reg, bytes, 4))
        return FALSE;
    // The casts keep the shifts unsigned: a first byte of 0x80 or more would not fit a signed int
    // after << 24. Bytes 12 34 56 78 give 0x12345678.
    value = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
            static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    return TRUE;
}
