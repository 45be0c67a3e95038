// The unit's vehicle identity for Android Auto: "VehicleID" under HKEY_LOCAL_MACHINE "Ident\",
// 36 characters in the form 8-4-4-4-12, made once when missing.
#pragma once

#include <string>

#include "windows.h"

class CAndroidAutoVehicleId {
public:
    static constexpr const char* kFallback = "0c99bd12-a9ef-63f9-6656-35c840192619";

    // The stored identity (made first when missing), or the fallback.
    static std::string Get();
    // Writes a new identity unless one exists.
    static void Generate();
};
