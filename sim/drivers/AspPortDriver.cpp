/*
 * Routes each I/O control by its code to one of the two simulated chips or to the port's own
 * settings. IoControl first takes any waiting setup, then dispatches, then publishes the new
 * state, and hands back the error the dispatch left. Two mutexes divide the work: m_lock guards
 * counters, settings and errors, m_publishLock guards setup and publication, and where both are
 * needed m_publishLock comes first. The chips are called without m_lock held.
 */
#include "sim/drivers/AspPortDriver.h"

#include <cstdio>
#include <cstring>

#include "aspdrv.h"
#include "sim/drivers/AspPortReadout.h"
#include "velmora/PlatformConfig.h"

namespace velmora::sim {

namespace {

constexpr WCHAR kSharedName[] = u"VELMORA_ASP1_STATE";
constexpr size_t kStateChars = 512 * 1024;
constexpr const char* kWhat = "DSP port";

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The lowest byte of dwHeader goes first, which is the order the AK7738 takes: address low,
// address high, command. For example 0x00801002 gives 0x02, 0x10, 0x80, 0x00, so command 0x80 at
// address 0x1002.
void HeaderBytes(const ASP_SPI_RECORD& record, uint8_t (&header)[4]) {
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<uint8_t>(record.dwHeader >> (8 * i));
}

} // namespace

AspPortDriver::AspPortDriver() : m_publication(kSharedName, kStateChars, kLogMax) {}

DWORD AspPortDriver::Open(DWORD, DWORD) {
    TakeSetup();
    DWORD context = 0;
    {
        // The scope ends before Publish, which takes m_lock again; the mutex is not recursive.
        // Counting up first makes the first context 1, as a stream driver's Open returns 0 for
        // failure.
        std::lock_guard<std::mutex> g(m_lock);
        context = static_cast<DWORD>(++m_opens);
    }
    Publish();
    return context;
}

BOOL AspPortDriver::Close(DWORD) {
    return TRUE;
}

// Callers must not hold m_lock, since it is taken here. The result is always FALSE, so a caller
// can return it directly.
BOOL AspPortDriver::Refuse(DWORD error, const std::string& text) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_errors.push_back(text);
    }
    SetLastError(error);
    return FALSE;
}

// Uses up one of the failures set by FailTransfers: after a setting of 2, two calls give TRUE and
// the third FALSE. A count of zero or below stays as it is.
BOOL AspPortDriver::TakeFailure() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_failures <= 0)
        return FALSE;
    --m_failures;
    return TRUE;
}

BOOL AspPortDriver::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                              DWORD* returned) {
    if (returned)
        *returned = 0;
    TakeSetup();
    BOOL bRet = Dispatch(code, in, inSize, out, outSize);
    // Publish makes calls of its own that may change the last error, so the dispatch's error is
    // kept across it for the caller.
    const DWORD error = GetLastError();
    Publish();
    SetLastError(error);
    return bRet;
}

BOOL AspPortDriver::Dispatch(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize) {
    switch (code) {
    case IOCTL_ASP_SPI_WRITE:
        return SpiWrite(in, inSize);
    case IOCTL_ASP_SPI_READ:
        return SpiRead(out, outSize);
    case IOCTL_ASP_CONFIG_PORT:
    case IOCTL_ASP_CONFIG_SPI:
    case IOCTL_ASP_CONFIG_I2C:
        return Configure(code, in, inSize);
    case IOCTL_ASP_I2C_WRITE:
    case IOCTL_ASP_I2C_READ:
        return I2c(code, in, inSize, out, outSize);
    default:
        return Refuse(ERROR_NOT_SUPPORTED, "unknown control " + Hex(code));
    }
}

BOOL AspPortDriver::Configure(DWORD code, void* in, DWORD inSize) {
    // The size must match exactly, not just suffice: the SPI settings are a whole structure, the
    // other two a single DWORD.
    DWORD expected = code == IOCTL_ASP_CONFIG_SPI ? sizeof(ASP_SPI_CONFIG) : sizeof(DWORD);
    if (!in || inSize != expected)
        return Refuse(ERROR_INVALID_PARAMETER, "control " + Hex(code) + " with " + std::to_string(inSize) +
                                                   " bytes, not " + std::to_string(expected));
    // Locked only after the size check, because Refuse takes the same mutex.
    std::lock_guard<std::mutex> g(m_lock);
    // The SPI branch copies ten words from here, so it relies on ASP_SPI_CONFIG being at least
    // that long; the other branches read one.
    const DWORD* words = static_cast<const DWORD*>(in);
    if (code == IOCTL_ASP_CONFIG_PORT)
        m_portConfig = words[0];
    else if (code == IOCTL_ASP_CONFIG_I2C)
        m_i2cClock = words[0];
    else
        m_spiConfig.assign(words, words + 10);
    return TRUE;
}

// The record as given, when it is whole and within what the port takes; its header bytes with it.
BOOL AspPortDriver::TakeRecord(const char* kind, const void* buffer, DWORD size, ASP_SPI_RECORD* record,
                               uint8_t (&header)[4]) {
    if (!buffer || size != sizeof(ASP_SPI_RECORD))
        return Refuse(ERROR_INVALID_PARAMETER,
                      std::string("SPI ") + kind + " record of " + std::to_string(size) + " bytes");
    // Only the record is copied. Its pData still points at the caller's memory, which is how the
    // data of a read gets back to the caller.
    std::memcpy(record, buffer, sizeof *record);
    // The header travels in one DWORD, hence at most four bytes. A null pData passes only with a
    // data length of zero.
    if (record->dwHeaderLength > 4 || record->dwDataLength > ASP_MAX_TRANSFER ||
        (record->dwDataLength && !record->pData))
        return Refuse(ERROR_INVALID_PARAMETER, std::string("SPI ") + kind + " record overruns: header " +
                                                   std::to_string(record->dwHeaderLength) + ", data " +
                                                   std::to_string(record->dwDataLength));
    // Tested after the checks, so a malformed record does not use up a failure. An injected
    // failure sets the error but adds no line to the error list.
    if (TakeFailure()) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    HeaderBytes(*record, header);
    return TRUE;
}

// The data length is tested before pData[0] is looked at, because a record without data may carry
// a null pointer. A refused burst gives ERROR_INVALID_DATA and is listed.
BOOL AspPortDriver::SpiWrite(void* in, DWORD inSize) {
    ASP_SPI_RECORD record;
    uint8_t header[4];
    if (!TakeRecord("write", in, inSize, &record, header))
        return FALSE;
    // Without header: the FM1388's firmware bursts begin with 0x05, anything else is the AK7738's.
    if (record.dwHeaderLength == 0 && record.dwDataLength > 0 && record.pData[0] == 0x05)
        return m_fm1388.Burst(record.pData, record.dwDataLength) ? TRUE
                                                                 : Refuse(ERROR_INVALID_DATA, "bad burst");
    // The header array is filled with four bytes whatever the record says; dwHeaderLength tells
    // the chip how many of them count.
    m_ak7738.Write(header, record.dwHeaderLength, record.pData, record.dwDataLength);
    return TRUE;
}

// Two data bytes, high byte first, to or from a 16-bit register of the FM1388.
BOOL AspPortDriver::I2c(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize) {
    // The direction decides where the record lies: a write brings it in the input buffer, a read
    // in the output buffer.
    void* buffer = code == IOCTL_ASP_I2C_WRITE ? in : out;
    DWORD size = code == IOCTL_ASP_I2C_WRITE ? inSize : outSize;
    if (!buffer || size != sizeof(ASP_I2C_RECORD))
        return Refuse(ERROR_INVALID_PARAMETER, "I2C record of " + std::to_string(size) + " bytes");
    ASP_I2C_RECORD record;
    std::memcpy(&record, buffer, sizeof record);
    if (record.dwDataLength != 2 || !record.pData)
        return Refuse(ERROR_INVALID_PARAMETER,
                      "I2C transfer of " + std::to_string(record.dwDataLength) + " bytes");
    // Another slave address fails like an absent device, without using up an injected failure or
    // adding to the error list.
    if (record.dwSlaveAddress != Fm1388Chip::kAddress) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    if (TakeFailure()) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    // Bytes 0x12, 0x34 are written as the value 0x1234.
    if (code == IOCTL_ASP_I2C_WRITE)
        return m_fm1388.WriteRegister(record.dwRegister,
                                      static_cast<uint16_t>(record.pData[0] << 8 | record.pData[1]));
    uint16_t value = 0;
    m_fm1388.ReadRegister(record.dwRegister, &value);
    // The reverse of the write: 0x1234 goes out as 0x12, then 0x34, straight into the caller's
    // data buffer.
    record.pData[0] = static_cast<uint8_t>(value >> 8);
    record.pData[1] = static_cast<uint8_t>(value);
    return TRUE;
}

// The record comes in the output buffer, and the bytes read land where its pData points. A read
// the chip turns down ends in ERROR_NOT_SUPPORTED.
BOOL AspPortDriver::SpiRead(void* out, DWORD outSize) {
    ASP_SPI_RECORD record;
    uint8_t header[4];
    if (!TakeRecord("read", out, outSize, &record, header))
        return FALSE;
    if (!m_ak7738.Read(header, record.dwHeaderLength, record.pData, record.dwDataLength)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return TRUE;
}

// Replaces the remaining count rather than adding to it, so 0 ends the failures. SPI writes, SPI
// reads and I2C transfers all draw on the same count.
void AspPortDriver::FailTransfers(int n) {
    std::lock_guard<std::mutex> g(m_lock);
    m_failures = n;
}

std::vector<std::string> AspPortDriver::Errors() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_errors;
}

DWORD AspPortDriver::PortConfig() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_portConfig;
}

std::vector<DWORD> AspPortDriver::SpiConfig() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_spiConfig;
}

DWORD AspPortDriver::I2cClock() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_i2cClock;
}

int AspPortDriver::Opens() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_opens;
}

// What velmora-sim left for this root's port: at the first use under the root, and when it says so.
void AspPortDriver::TakeSetup() {
    std::lock_guard<std::mutex> p(m_publishLock);
    // Under a known root the setup file is looked at only after a request. A new root, or the
    // first use, reads it either way, so the result of TakeRequest does not matter there.
    if (m_setupRoot == Config().root) {
        if (!m_publication.TakeRequest())
            return;
    } else {
        m_setupRoot = Config().root;
        m_publication.TakeRequest();
    }
    DspSetup setup;
    if (!DspSetup::Take(m_setupRoot, &setup))
        return;
    // A negative field means the setup does not speak of it, so the present id or failure count
    // stays.
    if (setup.id >= 0)
        m_ak7738.SetDeviceId(static_cast<uint8_t>(setup.id));
    if (setup.failures >= 0)
        FailTransfers(setup.failures);
}

void AspPortDriver::Publish() {
    std::lock_guard<std::mutex> p(m_publishLock);
    AspPortReadout::Port port;
    {
        // Copied under m_lock and released at once, so that building the text and writing the
        // shared memory do not hold up the getters.
        std::lock_guard<std::mutex> g(m_lock);
        port.opens = m_opens;
        port.failing = m_failures;
        port.errors = m_errors;
    }
    // A reset chip counts its transfers again.
    if (m_ak7738.TransferCount() < m_transfersSeen)
        m_transfersSeen = 0;
    std::vector<std::string> lines;
    // Only transfers not logged before become lines: with 10 recorded and 7 seen, three are added.
    // Counting them one by one, rather than taking TransferCount afterwards, leaves a transfer
    // that arrives meanwhile for the next call.
    for (const DspTransfer& t : m_ak7738.TransfersFrom(m_transfersSeen)) {
        lines.push_back(AspPortReadout::Describe(t));
        ++m_transfersSeen;
    }
    m_publication.Publish(AspPortReadout::State(port, m_ak7738, m_fm1388), lines);
}

bool AspPortDriver::ReadShared(SharedPublication::Contents* contents, std::string* error) {
    return SharedPublication::Read(kSharedName, kWhat, contents, error);
}

bool AspPortDriver::ClearSharedLog(std::string* error) {
    return SharedPublication::ClearLog(kSharedName, kWhat, error);
}

bool AspPortDriver::AskSetup(const DspSetup& setup, std::string* error) {
    // The setup is stored before the request is raised, so a port that sees the request finds the
    // file. Only a failure to store it is reported.
    if (!DspSetup::Add(Config().root, setup, error))
        return false;
    std::string nobody;
    SharedPublication::Request(kSharedName, kWhat, &nobody); // no shell yet: its port takes it at start
    return true;
}

} // namespace velmora::sim
