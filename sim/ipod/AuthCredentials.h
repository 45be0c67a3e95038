// The test credentials of the simulated coprocessor and iPod: signing a challenge with the accessory's
// key, and the iPod's checks of a certificate against the test CA and of a signature over its challenge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

class AuthCredentials {
public:
    using Bytes = std::vector<uint8_t>;

    // The files of a credentials folder as the build makes them.
    static std::string CaFile(const std::string& folder) { return folder + "/test-ca.pem"; }
    static std::string CertificateFile(const std::string& folder, bool foreign = false);
    static std::string KeyFile(const std::string& folder, bool foreign = false);
    static Bytes ReadFile(const std::string& path);

    // RSA with SHA-256 over the bytes; empty when the key cannot be read.
    static Bytes Sign(const Bytes& keyPem, const Bytes& message);
    // The DER certificate chains to the CA (PEM).
    static bool CertificateTrusted(const Bytes& certificateDer, const Bytes& caPem);
    static bool SignatureValid(const Bytes& certificateDer, const Bytes& message, const Bytes& signature);
};

} // namespace velmora::sim
