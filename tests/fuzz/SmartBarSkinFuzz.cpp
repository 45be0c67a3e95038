// Feeds arbitrary bytes to the bars' skin check. Besides memory faults it traps when a file it accepts
// holds a record that does not lie inside the bytes or is not 4 bytes a pixel.
#include <cstddef>
#include <cstdint>

#include "home/SmartBarSkin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSkinFile skin;
    std::string why;
    if (!CSmartBarSkin::Check(data, size, &skin, &why)) {
        if (why.empty())
            __builtin_trap();
        return 0;
    }
    for (const SkinRecord& r : skin.GetRecords()) {
        if (r.bytesPerPixel != 4 || r.pixels < data || r.pixels + r.pixelBytes > data + size)
            __builtin_trap();
        if (r.pixelBytes != static_cast<size_t>(r.width) * r.height * 4)
            __builtin_trap();
    }
    return 0;
}
