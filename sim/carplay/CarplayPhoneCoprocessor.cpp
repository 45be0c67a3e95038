// The phone's check of the unit's coprocessor, as the library carries it out through the record's
// IAP_I2C_* callbacks: the certificate, then the signature over the phone's challenge, sent back whole.
#include "CarplayPhone.h"

namespace velmora::sim {

namespace {

constexpr int kControl = 0x10;
constexpr int kSignatureLength = 0x11;
constexpr int kSignature = 0x12;
constexpr int kChallenge = 0x21;
constexpr int kCertificateLength = 0x30;
constexpr int kCertificate = 0x31;
constexpr int kStartSigning = 1;
constexpr BYTE kSigned = 0x10;
constexpr int kLongest = 4096;

// Runs register reads and writes through the record's callbacks and remembers the first failure as
// operation, register and code. It holds a reference to the record, so it must not outlive it.
struct Coprocessor {
    const CarPlayInitRecord& r;
    std::string failed;

    // The caller sizes the vector first; its size is the number of bytes asked for.
    bool Read(int reg, std::vector<BYTE>* value) {
        const int rc = r.pfnI2CRead(reg, value->data(), static_cast<int>(value->size()));
        if (rc != 0 && failed.empty())
            failed = "read:" + std::to_string(reg) + ":" + std::to_string(rc);
        return rc == 0;
    }
    bool Write(int reg, std::vector<BYTE> value) {
        const int rc = r.pfnI2CWrite(reg, value.data(), static_cast<int>(value.size()));
        if (rc != 0 && failed.empty())
            failed = "write:" + std::to_string(reg) + ":" + std::to_string(rc);
        return rc == 0;
    }
    // A 16-bit length register and the bytes it counts.
    bool ReadCounted(int lengthReg, int dataReg, std::vector<BYTE>* data) {
        std::vector<BYTE> length(2);
        if (!Read(lengthReg, &length))
            return false;
        // High byte first: 03 C4 gives 3 * 256 + 196 = 964.
        const int n = length[0] << 8 | length[1];
        // A length of zero or above kLongest stops here, before a buffer is allocated for it. A
        // zero from register 0x30 is reported as "length:48:0", with the register in decimal.
        if (n <= 0 || n > kLongest) {
            failed = "length:" + std::to_string(lengthReg) + ":" + std::to_string(n);
            return false;
        }
        data->assign(static_cast<size_t>(n), 0);
        return Read(dataReg, data);
    }
};

} // namespace

void CarplayPhone::Authenticate(const std::string& challengeWord, const CarPlayInitRecord& r) {
    auto challenge = CarplayLinkCodec::Unhex(challengeWord);
    // A challenge that is not hex or is empty, or a missing callback, fails before the coprocessor
    // is opened, so there is nothing to close.
    if (!challenge || challenge->empty() || !r.pfnI2COpen || !r.pfnI2CClose || !r.pfnI2CRead ||
        !r.pfnI2CWrite) {
        Tell("auth-result", {"failed"});
        return;
    }
    const int opened = r.pfnI2COpen();
    if (opened != 0) {
        Tell("auth-result", {"failed", "open:" + std::to_string(opened)});
        return;
    }
    Coprocessor c{r, {}};
    std::vector<BYTE> certificate, signature, status(1);
    // The order is the protocol, and && stops at the first step that fails: certificate,
    // challenge, start of signing, status, and the signature only once the status has the kSigned
    // bit.
    const bool ok = c.ReadCounted(kCertificateLength, kCertificate, &certificate) &&
                    c.Write(kChallenge, *challenge) && c.Write(kControl, {kStartSigning}) &&
                    c.Read(kControl, &status) && (status[0] & kSigned) &&
                    c.ReadCounted(kSignatureLength, kSignature, &signature);
    // Reached on success and failure alike, so each successful open is paired with one close,
    // before the result is sent.
    r.pfnI2CClose();
    if (ok)
        Tell("auth-result", {CarplayLinkCodec::Hex(certificate), CarplayLinkCodec::Hex(signature)});
    else
        Tell("auth-result", {"failed", c.failed.empty() ? std::string("not-signed") : c.failed});
}

} // namespace velmora::sim
