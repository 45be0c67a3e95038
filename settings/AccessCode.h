// The access code of the PIN pad: four decimal digits, kept only as a salted PBKDF2-HMAC-SHA256 hash
// (REG_BINARY "PasswordHash" beside the settings record). A missing or malformed value means the
// factory code, which the program too holds only as its hash. No code or digit is ever logged.
#pragma once

#include "windows.h"

class CAccessCode {
public:
    static constexpr DWORD kSaltBytes = 16, kHashBytes = 32;
    // "PasswordHash": iterations (32-bit, little-endian), salt, hash.
    static constexpr DWORD kStoredBytes = 4 + kSaltBytes + kHashBytes;
    static constexpr DWORD kIterations = 100000;

    CAccessCode();

    // Reads the stored hash; the factory code's when it is missing or malformed.
    void Load();
    // TRUE when text is the code: exactly four characters, compared by hash in constant time.
    BOOL Verify(const WCHAR* text) const;
    // Takes exactly four decimal digits: a new salt, the hash stored. Anything else is refused and
    // the code in force stays.
    BOOL Set(const WCHAR* text);

private:
    void UseFactoryCode();
    BOOL Derive(const WCHAR* text, const BYTE* salt, DWORD iterations, BYTE* hash) const;

    DWORD m_iterations;
    BYTE m_salt[kSaltBytes];
    BYTE m_hash[kHashBytes];
};
