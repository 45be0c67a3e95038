// The subset of the cryptography API the system calls: key derivation for stored secrets and random
// bytes. Over OpenSSL's libcrypto.
#pragma once

#include "wintypes.h"

typedef LONG NTSTATUS;
typedef void* BCRYPT_ALG_HANDLE;
typedef unsigned char UCHAR;
typedef UCHAR* PUCHAR;

#define STATUS_SUCCESS 0L
#define STATUS_INVALID_PARAMETER static_cast<NTSTATUS>(0xC000000DL)
#define STATUS_NOT_SUPPORTED static_cast<NTSTATUS>(0xC00000BBL)
#define STATUS_UNSUCCESSFUL static_cast<NTSTATUS>(0xC0000001L)
#define BCRYPT_SUCCESS(status) ((status) >= 0)

// The one algorithm provider in use, as a pseudo-handle that needs no opening.
#define BCRYPT_HMAC_SHA256_ALG_HANDLE reinterpret_cast<BCRYPT_ALG_HANDLE>(0x000000b1)
#define BCRYPT_USE_SYSTEM_PREFERRED_RNG 0x00000002u

// PBKDF2 with the pseudo-random function of hPrf (HMAC-SHA256 only).
NTSTATUS BCryptDeriveKeyPBKDF2(BCRYPT_ALG_HANDLE hPrf, PUCHAR pbPassword, ULONG cbPassword, PUCHAR pbSalt,
                               ULONG cbSalt, ULONGLONG cIterations, PUCHAR pbDerivedKey, ULONG cbDerivedKey,
                               ULONG dwFlags);
// Random bytes of the system's generator (hAlgorithm null with BCRYPT_USE_SYSTEM_PREFERRED_RNG).
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags);
