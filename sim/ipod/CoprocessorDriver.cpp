/*
 * Simulates the coprocessor's registers behind a device driver interface. IoControl decodes a
 * record, takes up changed faults, logs the transaction and hands it to Transfer, which reads or
 * writes one register. To get a signature, the caller writes the challenge to 0x21, writes 1 to
 * 0x10, then reads the length at 0x11 and the bytes at 0x12. One mutex guards faults, registers
 * and log; IoControl holds it throughout, so the private helpers must not lock it again.
 */
#include "sim/ipod/CoprocessorDriver.h"

#include <cstring>

#include "sim/ipod/AuthCredentials.h"
#include "sim/ipod/CoprocessorSetup.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {

namespace {

constexpr size_t kRecordLimit = 4096;

// High byte first: 256 becomes 1, 0. Sizes above 65535 lose their upper bits.
std::vector<uint8_t> Word16(size_t value) {
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

} // namespace

CoprocessorDriver::CoprocessorDriver(std::string credentials) : m_credentials(std::move(credentials)) {}

std::string CoprocessorDriver::RootCredentials(const std::string& root) {
    return root + "/" + PrivateFolder::kName + "/iap-credentials";
}

std::string CoprocessorDriver::Credentials() const {
    return m_credentials.empty() ? RootCredentials(Config().root) : m_credentials;
}

// The faults velmora-sim set, once each time they change.
void CoprocessorDriver::TakeSetup() {
    // A driver given its own credentials folder never reads the setup, so faults from SetFaults
    // stay in force.
    if (!m_credentials.empty())
        return;
    const std::string text = CoprocessorSetup::Text(Config().root);
    // Unchanged text must not be applied again: the fault counters run down with use, and
    // reloading them on each transaction would keep them from ever reaching zero.
    if (text == m_setupText)
        return;
    // Remembered before parsing, so text that doesn't parse is tried once and the earlier faults
    // remain.
    m_setupText = text;
    std::string ignored;
    CoprocessorFaults faults;
    if (CoprocessorSetup::Parse(text, &faults, &ignored))
        m_faults = faults;
}

DWORD CoprocessorDriver::Open(DWORD, DWORD) {
    return 1;
}

BOOL CoprocessorDriver::Close(DWORD) {
    return TRUE;
}

void CoprocessorDriver::SetFaults(const CoprocessorFaults& faults) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_faults = faults;
}

CoprocessorFaults CoprocessorDriver::Faults() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_faults;
}

std::vector<std::string> CoprocessorDriver::Records() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_records;
}

void CoprocessorDriver::ClearRecords() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_records.clear();
}

std::vector<uint8_t> CoprocessorDriver::Certificate() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return HeldCertificate();
}

// Expects m_lock to be held, since ReadRegister calls it during a transaction; Certificate is the
// locking way in. The file is read on each call, so a change of the foreign fault shows at once.
std::vector<uint8_t> CoprocessorDriver::HeldCertificate() const {
    return AuthCredentials::ReadFile(AuthCredentials::CertificateFile(Credentials(), m_faults.foreign));
}

BOOL CoprocessorDriver::IoControl(DWORD, DWORD code, void*, DWORD, void* out, DWORD outSize,
                                  DWORD* returned) {
    if (returned)
        *returned = 0;
    if (code != kTransact)
        return FALSE;
    // The request is taken from the output buffer; the input buffer is ignored.
    const auto transfer = CoprocessorRecord::Decode(out, outSize);
    std::lock_guard<std::mutex> lock(m_lock);
    TakeSetup();
    if (!transfer) {
        m_records.push_back("malformed record");
        return FALSE;
    }
    // When the log is full, transactions still run but are no longer described until ClearRecords.
    if (m_records.size() < kRecordLimit)
        m_records.push_back(transfer->Describe());
    // With a count of 2, the next two decoded transactions are logged and fail, and the third goes
    // through.
    if (m_faults.failTransactions > 0) {
        --m_faults.failTransactions;
        return FALSE;
    }
    return Transfer(*transfer);
}

// A write to a register that WriteRegister doesn't handle still succeeds, while a read of an
// unknown register fails.
bool CoprocessorDriver::Transfer(const CoprocessorTransfer& t) {
    if (t.kind == CoprocessorTransfer::kAddressPhase)
        return true;
    if (t.kind == CoprocessorTransfer::kWrite) {
        WriteRegister(t.reg, t.data, t.length);
        return true;
    }
    std::vector<uint8_t> value;
    if (!ReadRegister(t.reg, value))
        return false;
    // The caller gets exactly the length asked for: a 2-byte value read as 4 gains two zeros, and
    // a longer value is cut.
    value.resize(t.length, 0);
    if (t.length)
        std::memcpy(t.data, value.data(), t.length);
    return true;
}

bool CoprocessorDriver::ReadRegister(uint8_t reg, std::vector<uint8_t>& value) {
    const bool lengthRegister = reg == 0x11 || reg == 0x30;
    // Both length registers draw on the same counter, so a count of 3 may be used up by reads of
    // either.
    if (lengthRegister && m_faults.zeroLengthReads > 0) {
        --m_faults.zeroLengthReads;
        value = {0, 0};
        return true;
    }
    switch (reg) {
    case 0x02:
        value = {2};
        return true;
    case 0x03:
        value = {0};
        return true;
    case 0x04:
        value = {static_cast<uint8_t>(kDeviceId >> 24), static_cast<uint8_t>(kDeviceId >> 16),
                 static_cast<uint8_t>(kDeviceId >> 8), static_cast<uint8_t>(kDeviceId)};
        return true;
    case 0x05:
        // This register and 0x10 both follow m_ready, so a caller polling either sees the change
        // once signing has run.
        value = {static_cast<uint8_t>(m_ready ? 0 : 0x08)};
        return true;
    case 0x10:
        value = {static_cast<uint8_t>(m_ready ? 0x10 : 0x00)};
        return true;
    case 0x11:
        value = Word16(m_signature.size());
        return true;
    case 0x12:
        value = m_signature;
        return true;
    case 0x30:
        value = Word16(HeldCertificate().size());
        return true;
    case 0x31:
        value = HeldCertificate();
        return true;
    default:
        return false;
    }
}

void CoprocessorDriver::WriteRegister(uint8_t reg, const uint8_t* data, size_t length) {
    if (reg == 0x21) {
        m_challenge.assign(data, data + length);
        // A new challenge withdraws readiness until signing is started again.
        m_ready = false;
    } else if (reg == 0x10 && length == 1 && data[0] == 1) {
        m_ready = !m_faults.neverReady;
        // A copy, so the fault below leaves the stored challenge intact and a repeated start signs
        // from the same bytes.
        std::vector<uint8_t> message = m_challenge;
        if (m_faults.signOtherBytes)
            for (auto& b : message)
                b ^= 0xA5;
        const auto key = AuthCredentials::ReadFile(AuthCredentials::KeyFile(Credentials(), m_faults.foreign));
        // Under the neverReady fault the signature is emptied, so its length register reads 0.
        m_signature = m_ready ? AuthCredentials::Sign(key, message) : std::vector<uint8_t>();
    }
}

} // namespace velmora::sim
