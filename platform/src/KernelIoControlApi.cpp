// The OEM layer's controls that the shell asks for.
#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "winbase.h"

namespace {

constexpr DWORD kGetUnitIdentity = 0x01012158;
constexpr DWORD kIdentitySize = 16;

// The host's 128-bit machine id, written as 32 hexadecimal digits.
bool ReadMachineId(BYTE* id) {
    // The second path is tried when the first is missing, has the wrong length or holds a
    // non-hexadecimal digit.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string hex;
        // Extraction stops at whitespace, so a trailing newline does not count towards the 32
        // digits.
        if (!(in >> hex) || hex.size() != 2 * kIdentitySize)
            continue;
        bool valid = true;
        for (DWORD i = 0; i < kIdentitySize && valid; ++i) {
            std::string pair = hex.substr(2 * i, 2);
            valid = std::isxdigit(static_cast<unsigned char>(pair[0])) &&
                    std::isxdigit(static_cast<unsigned char>(pair[1]));
            // The pair "a7" becomes 0xA7. A bad pair is swapped for "0" because stoul throws when
            // it finds no digits.
            id[i] = static_cast<BYTE>(std::stoul(valid ? pair : "0", nullptr, 16));
        }
        if (valid)
            return true;
    }
    return false;
}

} // namespace

BOOL KernelIoControl(DWORD code, LPVOID, DWORD, LPVOID out, DWORD outSize, LPDWORD returned) {
    if (returned)
        *returned = 0;
    if (code != kGetUnitIdentity) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!out || outSize < kIdentitySize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Filled locally first: a failed read can leave some bytes written, and out must not receive
    // them. A larger out gets just these 16 bytes.
    BYTE id[kIdentitySize];
    if (!ReadMachineId(id)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::memcpy(out, id, kIdentitySize);
    if (returned)
        *returned = kIdentitySize;
    return TRUE;
}
