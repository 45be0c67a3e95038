// The authentication coprocessor "I2C1:": IOCTL_I2C_TRANSACT records read and write its registers
// (versions, device id, error code, control/status, signature, challenge, certificate). It signs the
// challenge with the accessory key of its credentials. Faults can be set: length registers reading 0
// for a number of reads, a signature never ready, a signature over other bytes, failing transactions,
// the foreign certificate and key. Every transaction is recorded.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sim/ipod/CoprocessorRecord.h"
#include "velmora/StreamDriver.h"

namespace velmora::sim {

struct CoprocessorFaults {
    int zeroLengthReads = 0;
    bool neverReady = false;
    bool signOtherBytes = false;
    int failTransactions = 0;
    bool foreign = false;
};

class CoprocessorDriver : public StreamDriver {
public:
    static constexpr DWORD kTransact = 0x220004;
    static constexpr uint32_t kDeviceId = 0x00000200;

    // The credentials folder (test CA, accessory and foreign certificates and keys). Empty: the data
    // root's, where prepare-root installs them, and the faults velmora-sim leaves there are taken.
    explicit CoprocessorDriver(std::string credentials = {});
    static std::string RootCredentials(const std::string& root);

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    void SetFaults(const CoprocessorFaults& faults);
    CoprocessorFaults Faults() const;
    std::vector<std::string> Records() const;
    void ClearRecords();
    // The certificate it holds now (the foreign one under that fault).
    std::vector<uint8_t> Certificate() const;

private:
    bool Transfer(const CoprocessorTransfer& t);
    std::vector<uint8_t> HeldCertificate() const;
    std::string Credentials() const;
    void TakeSetup();
    bool ReadRegister(uint8_t reg, std::vector<uint8_t>& value);
    void WriteRegister(uint8_t reg, const uint8_t* data, size_t length);

    mutable std::mutex m_lock;
    std::string m_credentials;
    CoprocessorFaults m_faults;
    std::vector<uint8_t> m_challenge;
    std::vector<uint8_t> m_signature;
    bool m_ready = false;
    std::vector<std::string> m_records;
    std::string m_setupText;
};

} // namespace velmora::sim
