// One vCard as the host stack hands it to the adapter: numbered properties with UTF-8 texts, and for
// the call-history lists the call time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sim {

struct VCardProperty {
    // 0..4 the name parts (family, given, middle, prefix, suffix); 10..23 telephone numbers by type.
    uint32_t id = 0;
    std::string text;
    bool operator==(const VCardProperty&) const = default;
};

struct VCardEntry {
    enum PropertyId : uint32_t {
        kFamilyName = 0,
        kGivenName = 1,
        kMiddleName = 2,
        kPrefix = 3,
        kSuffix = 4,
        kTelPref = 10,
        kTelWork = 11,
        kTelHome = 12,
        kTelVoice = 13,
        kTelFax = 14,
        kTelMsg = 15,
        kTelCell = 16,
        kTelPager = 17,
        kTelBbs = 18,
        kTelModem = 19,
        kTelCar = 20,
        kTelIsdn = 21,
        kTelVideo = 22,
        kTelOther = 23,
    };
    // Time zone, second, minute, hour, day, month, year (four digits).
    using CallTime = std::array<int32_t, 7>;

    std::vector<VCardProperty> properties;
    std::optional<CallTime> callTime;
    bool operator==(const VCardEntry&) const = default;
};

} // namespace velmora::sim
