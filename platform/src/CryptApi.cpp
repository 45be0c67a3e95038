// Key derivation and random bytes over libcrypto.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

#include "bcrypt.h"

NTSTATUS BCryptDeriveKeyPBKDF2(BCRYPT_ALG_HANDLE hPrf, PUCHAR pbPassword, ULONG cbPassword, PUCHAR pbSalt,
                               ULONG cbSalt, ULONGLONG cIterations, PUCHAR pbDerivedKey, ULONG cbDerivedKey,
                               ULONG dwFlags) {
    if (hPrf != BCRYPT_HMAC_SHA256_ALG_HANDLE)
        return STATUS_NOT_SUPPORTED;
    // libcrypto takes lengths and the iteration count as int, so larger values are refused before
    // the casts below could change them. A null password or salt is accepted only with length 0,
    // while the output pointer is always required.
    if (dwFlags || !cIterations || cIterations > INT_MAX || cbPassword > INT_MAX || cbSalt > INT_MAX ||
        cbDerivedKey > INT_MAX || !pbDerivedKey || (cbPassword && !pbPassword) || (cbSalt && !pbSalt))
        return STATUS_INVALID_PARAMETER;
    int ok = PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(pbPassword), static_cast<int>(cbPassword),
                               pbSalt, static_cast<int>(cbSalt), static_cast<int>(cIterations), EVP_sha256(),
                               static_cast<int>(cbDerivedKey), pbDerivedKey);
    // libcrypto reports success as 1; other results become a failure status.
    return ok == 1 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags) {
    // Only the system generator is offered, so the algorithm handle must be null and the flag must
    // match exactly. A null buffer passes only with a count of 0.
    if (hAlgorithm || dwFlags != BCRYPT_USE_SYSTEM_PREFERRED_RNG || cbBuffer > INT_MAX ||
        (cbBuffer && !pbBuffer))
        return STATUS_INVALID_PARAMETER;
    return RAND_bytes(pbBuffer, static_cast<int>(cbBuffer)) == 1 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}
