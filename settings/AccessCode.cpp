/*
 * Keeps a four-digit access code as a salted PBKDF2 hash instead of the digits. The object starts
 * with the factory code, and Load replaces it with the stored record if that is complete and
 * plausible. Verify hashes the entry with the salt and iteration count in use and compares the
 * results; Set makes a new salt and hash and writes them to memory and then to the registry. The
 * record is the iteration count in 4 bytes, then the salt, then the hash.
 */
#include "settings/AccessCode.h"

#include <cstring>

#include "base/RegistryKey.h"
#include "bcrypt.h"

namespace {

constexpr const WCHAR* kSettingsKey = u"Software\\QUILLONUI\\";
constexpr const WCHAR* kValueName = u"PasswordHash";
constexpr DWORD kCodeLength = 4;
// Bounds the count read from the registry, since a damaged value could keep Verify computing for a
// very long time.
constexpr DWORD kMostIterations = 10000000;

// The factory code's salt and hash.
constexpr BYTE kFactorySalt[CAccessCode::kSaltBytes] = {0x5e, 0x1f, 0x0a, 0x9c, 0x3b, 0x7d, 0x42, 0xe8,
                                                        0xa1, 0x6c, 0x0f, 0x9d, 0x27, 0xb4, 0x8e, 0x53};
constexpr BYTE kFactoryHash[CAccessCode::kHashBytes] = {
    0x19, 0x33, 0x30, 0x17, 0xe2, 0xba, 0x91, 0x61, 0x06, 0xb5, 0x59, 0x57, 0x59, 0xdf, 0x88, 0x2f,
    0x29, 0x34, 0xff, 0x9b, 0xa8, 0xb3, 0xf8, 0x31, 0xaa, 0x1b, 0x18, 0xe8, 0xe9, 0x4e, 0xde, 0xa9};

// Every byte is looked at, whatever the first difference, so the time tells nothing.
bool SameInConstantTime(const BYTE* a, const BYTE* b, DWORD size) {
    volatile BYTE differ = 0;
    for (DWORD i = 0; i < size; ++i)
        differ = static_cast<BYTE>(differ | (a[i] ^ b[i]));
    return differ == 0;
}

// Looks at five characters at most: "123" stops at 3 and "12345" reaches 5, and both are refused,
// as is null.
bool IsFourDigits(const WCHAR* text) {
    if (!text)
        return false;
    DWORD n = 0;
    for (; n <= kCodeLength && text[n]; ++n)
        if (text[n] < u'0' || text[n] > u'9')
            return false;
    return n == kCodeLength;
}

// Stops at most + 1, which is enough to tell a text that is too long. Null gives 0.
DWORD LengthUpTo(const WCHAR* text, DWORD most) {
    DWORD n = 0;
    while (text && n <= most && text[n])
        ++n;
    return n;
}

} // namespace

CAccessCode::CAccessCode() {
    UseFactoryCode();
}

void CAccessCode::UseFactoryCode() {
    // The factory hash fits only the iteration count it was made with, so changing kIterations
    // calls for a new kFactoryHash.
    m_iterations = kIterations;
    std::memcpy(m_salt, kFactorySalt, sizeof m_salt);
    std::memcpy(m_hash, kFactoryHash, sizeof m_hash);
}

void CAccessCode::Load() {
    // Set first, so that each early return below leaves a matching count, salt and hash.
    UseFactoryCode();
    CRegistryKey key;
    BYTE stored[kStoredBytes];
    if (!key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ) ||
        key.GetBinary(kValueName, stored, sizeof stored) != kStoredBytes)
        return;
    DWORD iterations = 0;
    std::memcpy(&iterations, stored, 4);
    if (iterations == 0 || iterations > kMostIterations)
        return;
    m_iterations = iterations;
    std::memcpy(m_salt, stored + 4, sizeof m_salt);
    std::memcpy(m_hash, stored + 4 + kSaltBytes, sizeof m_hash);
}

// Reads exactly four characters without looking for a terminator, so callers must check the length
// first.
BOOL CAccessCode::Derive(const WCHAR* text, const BYTE* salt, DWORD iterations, BYTE* hash) const {
    BYTE password[kCodeLength * sizeof(WCHAR)];
    std::memcpy(password, text, sizeof password);
    NTSTATUS status =
        BCryptDeriveKeyPBKDF2(BCRYPT_HMAC_SHA256_ALG_HANDLE, password, sizeof password,
                              const_cast<BYTE*>(salt), kSaltBytes, iterations, hash, kHashBytes, 0);
    std::memset(password, 0, sizeof password);
    return BCRYPT_SUCCESS(status);
}

BOOL CAccessCode::Verify(const WCHAR* text) const {
    if (LengthUpTo(text, kCodeLength) != kCodeLength)
        return FALSE;
    BYTE hash[kHashBytes];
    // A failed derivation counts as a wrong code.
    if (!Derive(text, m_salt, m_iterations, hash))
        return FALSE;
    return SameInConstantTime(hash, m_hash, kHashBytes);
}

BOOL CAccessCode::Set(const WCHAR* text) {
    if (!IsFourDigits(text)) {
        NKDbgPrintfW(u"ERR:[CAccessCode::Set]: a new access code must be four digits; it is refused\r\n");
        return FALSE;
    }
    BYTE stored[kStoredBytes];
    BYTE* salt = stored + 4;
    BYTE* hash = stored + 4 + kSaltBytes;
    // Both results go into the local record, so a failure here leaves the code in use untouched.
    // The fresh salt gives the same digits a different hash each time.
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, salt, kSaltBytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG)) ||
        !Derive(text, salt, kIterations, hash)) {
        NKDbgPrintfW(
            u"ERR:[CAccessCode::Set]: the new access code could not be hashed; the old one stays\r\n");
        return FALSE;
    }
    std::memcpy(stored, &kIterations, 4);
    m_iterations = kIterations;
    std::memcpy(m_salt, salt, sizeof m_salt);
    std::memcpy(m_hash, hash, sizeof m_hash);
    CRegistryKey key;
    // By now the new code is in force in memory; a failed write is logged and does not change the
    // result.
    if (!key.Create(HKEY_CURRENT_USER, kSettingsKey) || !key.SetBinary(kValueName, stored, sizeof stored))
        NKDbgPrintfW(u"ERR:[CAccessCode::Set]: the new access code could not be stored\r\n");
    return TRUE;
}
