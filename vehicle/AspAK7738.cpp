/*
 * Drives the DSP with SPI commands that pass under one critical section. Command writes take the
 * lock and go through Transfer, which builds the three-byte header; sequences that belong together
 * hold the lock over all their transfers. Initialize opens the port once, waits for the expected
 * id, clears four registers, sends the register image and the DSP images, and ends with a write to
 * register 0x85. The filter helpers compute a block at the current sample rate without sending it,
 * so SetSampleRate comes before them and WriteBlock after.
 */
#include "AspAK7738.h"

#include "Ak7738BoardData.h"
#include "aspdrv.h"

namespace {

constexpr BYTE kDummy[4] = {0xDE, 0xAD, 0xDA, 0x7A};

// Holds the critical section for one scope, so the early returns in WriteParameter release it too.
// Copying is barred because a copy would leave the section a second time.
class TransferLock {
public:
    explicit TransferLock(CRITICAL_SECTION* cs) : m_cs(cs) { EnterCriticalSection(m_cs); }
    ~TransferLock() { LeaveCriticalSection(m_cs); }
    TransferLock(const TransferLock&) = delete;
    TransferLock& operator=(const TransferLock&) = delete;

private:
    CRITICAL_SECTION* m_cs;
};

} // namespace

CAspAK7738::CAspAK7738() {
    InitializeCriticalSection(&m_csTransfer);
}

CAspAK7738::~CAspAK7738() {
    DeleteCriticalSection(&m_csTransfer);
}

BOOL CAspAK7738::ConfigSpi(DWORD clock) {
    // A clock of 0 falls back to 1000000.
    ASP_SPI_CONFIG config = {{clock ? clock : 1000000u, 8, 300, 0, 0, 0, 1, 1, 1, 0}};
    if (Control(IOCTL_ASP_CONFIG_SPI, &config, sizeof config, nullptr, 0))
        return TRUE;
    NKDbgPrintfW(u"ERR:[%s]: error = 0x%x\r\n", u"CAspAK7738::ConfigSpi", GetLastError());
    return FALSE;
}

// Called with the lock held.
BOOL CAspAK7738::Transfer(BYTE command, WORD address, const BYTE* pData, DWORD length) {
    // The first byte is packed lowest, so the command ends up above the address: a write to
    // register 0x85 packs to 0xC00085.
    const BYTE header[3] = {LOBYTE(address), HIBYTE(address), command};
    return WriteSpi(header, 3, pData, length, 0);
}

BOOL CAspAK7738::WriteCommand(BYTE command, WORD address, const BYTE* pData, DWORD length) {
    TransferLock lock(&m_csTransfer);
    return Transfer(command, address, pData, length);
}

BOOL CAspAK7738::WriteRegister(BYTE reg, BYTE value) {
    return WriteCommand(kCmdWriteRegister, reg, &value, 1);
}

BOOL CAspAK7738::SendDummyCommand() {
    TransferLock lock(&m_csTransfer);
    return WriteSpi(nullptr, 0, kDummy, sizeof kDummy, 0);
}

BOOL CAspAK7738::checkDeciceID() {
    TransferLock lock(&m_csTransfer);
    // Same byte order as in Transfer: address 0x0100 with the read command on top.
    const BYTE header[3] = {0x00, 0x01, kCmdReadRegister};
    BYTE id = 0;
    if (!ReadSpi(header, 3, &id, 1)) {
        NKDbgPrintfW(u"ERR:[%s]: FAILED!!!\r\n", u"CAspAK7738::checkDeciceID");
        return FALSE;
    }
    NKDbgPrintfW(u"MSG:[%s]: deviceid[0x%X]\r\n", u"CAspAK7738::checkDeciceID", id);
    return id == kDeviceId;
}

BOOL CAspAK7738::writeParamArray(const RegisterPair* pPairs, int count) {
    if (!pPairs) {
        NKDbgPrintfW(u"ERR:[%s]: pParam is NULL !!!\r\n", u"CAspAK7738::writeParamArray");
        return FALSE;
    }
    // Only the low byte of reg and of value is sent. The first failure ends the loop, with the
    // earlier pairs already written.
    for (int i = 0; i < count; ++i)
        if (!WriteRegister(static_cast<BYTE>(pPairs[i].reg), LOBYTE(pPairs[i].value))) {
            NKDbgPrintfW(u"ERR:[%s]: write[0x%X] Failed!!!\r\n", u"CAspAK7738::writeParamArray",
                         pPairs[i].reg);
            return FALSE;
        }
    return TRUE;
}

BOOL CAspAK7738::writeDspInitParam(const BYTE* pImage, DWORD length) {
    if (!pImage || length < 3) {
        NKDbgPrintfW(u"ERR:[%s]: pParam is NULL !!!\r\n", u"CAspAK7738::writeDspInitParam");
        return FALSE;
    }
    // The address is stored high byte first, so 01 02 gives 0x0102. The length has to cover the
    // command and these two bytes; exactly 3 sends the command without data.
    WORD address = static_cast<WORD>(pImage[1] << 8 | pImage[2]);
    if (WriteCommand(pImage[0], address, pImage + 3, length - 3))
        return TRUE;
    NKDbgPrintfW(u"ERR:[%s]: write[0x%X] Failed!!!\r\n", u"CAspAK7738::writeDspInitParam", address);
    return FALSE;
}

BOOL CAspAK7738::WriteParameter(WORD address, const BYTE (&data)[3], BYTE closing, BOOL bFollow) {
    TransferLock lock(&m_csTransfer);
    // A failed transfer returns at once, so the closing command goes out only after the ones
    // before it have succeeded.
    if (!Transfer(kCmdWriteParam, address, data, 3))
        return FALSE;
    if (bFollow && !Transfer(kCmdFollow, address, nullptr, 0))
        return FALSE;
    return Transfer(closing, 0, nullptr, 0);
}

BOOL CAspAK7738::WriteBlock(WORD address, const PeakingFilter::Block& block) {
    TransferLock lock(&m_csTransfer);
    return Transfer(kCmdWriteBlock, address, block.data(), static_cast<DWORD>(block.size())) &&
           Transfer(kCmdFollow, address, nullptr, 0) && Transfer(kCmdClose, 0, nullptr, 0);
}

std::optional<PeakingFilter::Block> CAspAK7738::PeakingBlock(double frequency, double gain, double q) const {
    const auto coefficients = PeakingFilter::Coefficients(frequency, gain, q, m_dwSampleRate);
    if (!PeakingFilter::AreFinite(coefficients))
        return std::nullopt;
    return PeakingFilter::MakeBlock(coefficients);
}

PeakingFilter::Block CAspAK7738::FixedQPeakingBlock(double frequency, double gain) const {
    return PeakingFilter::MakeBlock(PeakingFilter::FixedQCoefficients(frequency, gain, m_dwSampleRate));
}

BOOL CAspAK7738::CheckIdWithRetries() {
    // Each try waits 2 ms, sends the dummy command, waits 5 ms and reads the id. A dummy command
    // that fails uses up its try without reading.
    for (int attempt = 1; attempt <= kIdAttempts; ++attempt) {
        Sleep(2);
        if (!SendDummyCommand()) {
            NKDbgPrintfW(u"ERR:[%s]: =>sendSpiDummyCmd FAILED!!!\r\n", u"CAspAK7738::Initialize");
            continue;
        }
        Sleep(5);
        if (checkDeciceID())
            return TRUE;
    }
    NKDbgPrintfW(u"MSG:[%s]: checkDeciceID failed!!! nRetryCount=%d\r\n", u"CAspAK7738::Initialize",
                 kIdAttempts);
    return FALSE;
}

BOOL CAspAK7738::WriteRegisterImage() {
    for (const Ak7738Register& r : g_Ak7738Registers)
        if (!WriteRegister(r.reg, r.value))
            return FALSE;
    return TRUE;
}

BOOL CAspAK7738::WriteImages() {
    for (const Ak7738Image& image : g_Ak7738Images)
        if (!writeDspInitParam(image.pData, image.dwLength))
            return FALSE;
    return TRUE;
}

// The port is opened on the first call and kept; every call repeats the check and the download.
BOOL CAspAK7738::Initialize(DWORD portHigh, DWORD portLow, int resetPin, DWORD i2cAddress, DWORD i2cClock,
                            DWORD spiClock) {
    // While the port is open the base call is skipped, so the pin, address and clocks of a later
    // call have no effect.
    if (!IsOpen() && !CAsp::Initialize(portHigh, portLow, resetPin, i2cAddress, i2cClock, spiClock)) {
        NKDbgPrintfW(u"ERR:[%s]: =>Initialize FAILED!!!\r\n", u"CAspAK7738::Initialize");
        return FALSE;
    }
    // No register or image is written until the id has matched.
    if (!CheckIdWithRetries())
        return FALSE;
    // Register 0x85 is cleared here and gets 0x1F as the very last write, after the registers and
    // images; a failure on the way returns before that write.
    static const RegisterPair kCleared[] = {{0x01, 0}, {0x83, 0}, {0x84, 0}, {0x85, 0}};
    if (!writeParamArray(kCleared, 4)) {
        NKDbgPrintfW(u"ERR:[%s] failed, line[%d].\r\n", u"CAspAK7738::Initialize", __LINE__);
        return FALSE;
    }
    Sleep(10);
    if (!WriteRegisterImage()) {
        NKDbgPrintfW(u"ERR:[%s] failed, line[%d].\r\n", u"CAspAK7738::Initialize", __LINE__);
        return FALSE;
    }
    Sleep(10);
    if (!WriteImages()) {
        NKDbgPrintfW(u"ERR:[%s] failed, line[%d].\r\n", u"CAspAK7738::Initialize", __LINE__);
        return FALSE;
    }
    Sleep(10);
    return WriteRegister(0x85, 0x1F);
}
