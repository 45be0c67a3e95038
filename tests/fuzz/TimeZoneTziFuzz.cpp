// Feeds arbitrary bytes to the reading of a zone's "TZI" value. Besides memory faults it traps when a
// value of any size but the record's is taken, or when a taken record's fields are not its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "settings/TimeZoneKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TIME_ZONE_INFORMATION zone{};
    const BOOL taken = CTimeZoneKeys::ReadTzi(data, static_cast<DWORD>(size), &zone);
    if (taken != (size == CTimeZoneKeys::kTziSize))
        std::abort();
    if (!taken)
        return 0;
    LONG biases[3];
    std::memcpy(biases, data, sizeof biases);
    if (zone.Bias != biases[0] || zone.StandardBias != biases[1] || zone.DaylightBias != biases[2] ||
        std::memcmp(&zone.StandardDate, data + 12, 16) != 0 ||
        std::memcmp(&zone.DaylightDate, data + 28, 16) != 0)
        std::abort();
    return 0;
}
