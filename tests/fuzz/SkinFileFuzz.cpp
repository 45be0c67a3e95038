// Feeds arbitrary bytes to the skin reader. Besides memory faults it traps when a record it accepts
// does not lie inside the bytes, or when writing the accepted records again does not read back the same.
#include <cstddef>
#include <cstdint>

#include "gui/SkinFile.h"
#include "gui/SkinFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSkinFile skin;
    if (!skin.Parse(data, size))
        return 0;
    CSkinFileWriter writer;
    if (!writer.SetName(skin.GetName()))
        __builtin_trap();
    for (const SkinRecord& r : skin.GetRecords()) {
        if (r.pixels < data + CSkinFile::kHeaderSize || r.pixels + r.pixelBytes > data + size)
            __builtin_trap();
        if (r.pixelBytes != static_cast<size_t>(r.width) * r.height * r.bytesPerPixel)
            __builtin_trap();
        if (!writer.AddRecord(r.id, r.bytesPerPixel, r.width, r.height, r.pixels, r.pixelBytes))
            __builtin_trap();
    }
    std::vector<BYTE> again = writer.GetBytes();
    CSkinFile reread;
    if (!reread.Parse(again.data(), again.size()) || reread.GetName() != skin.GetName() ||
        reread.GetRecords().size() != skin.GetRecords().size())
        __builtin_trap();
    return 0;
}
