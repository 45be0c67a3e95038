/*
 * Queries the OEM layer for the unit's identity bytes and keeps their text in a static buffer,
 * which later calls return without asking again.
 */
#include "DeviceUuidString.h"

#include <cstdio>
#include <mutex>

namespace {

constexpr DWORD kHalGetUnitIdentity = 0x01012158;

DWORD Word(const BYTE* id, int index) {
    const BYTE* p = id + 4 * index;
    // Bytes 78 56 34 12 give 0x12345678, printed as 1234-5678. The top byte is widened first,
    // since shifting 0x80 or more by 24 would overflow an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

} // namespace

void FormatDeviceUuid(const BYTE* id, char* out, size_t outSize) {
    DWORD w[4];
    for (int i = 0; i < 4; ++i)
        w[i] = Word(id, i);
    std::snprintf(out, outSize, "%04X-%04X-%04X-%04X-%04X-%04X-%04X-%04X", w[0] >> 16, w[0] & 0xFFFF,
                  w[1] >> 16, w[1] & 0xFFFF, w[2] >> 16, w[2] & 0xFFFF, w[3] >> 16, w[3] & 0xFFFF);
}

const char* GetDeviceUuidString() {
    static std::mutex lock;
    static char text[kDeviceUuidTextSize] = {};
    static bool built = false;
    std::lock_guard<std::mutex> g(lock);
    if (built)
        return text;
    BYTE id[kDeviceUuidSize];
    DWORD returned = 0;
    // A failed or short answer leaves built false, so the next call asks again.
    if (!KernelIoControl(kHalGetUnitIdentity, nullptr, 0, id, sizeof(id), &returned) ||
        returned != sizeof(id))
        return text;
    built = true;
    FormatDeviceUuid(id, text, sizeof(text));
    return text;
}
