// Reads arbitrary bytes as one of the radio's station files. Besides memory faults it traps when a
// record is read from outside the whole records, a name has no 0 within its 32 characters, or the
// records written again read back different.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "radio/RadioStationCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<RadioStationEntry> read;
    size_t walked = CRadioStationCodec::Decode(data, size, &read);
    if (walked != size / kRadioStationRecordBytes || read.size() > walked)
        __builtin_trap();
    std::vector<BYTE> again;
    for (size_t i = 0; i < read.size(); ++i) {
        const RadioStationRecord& r = read[i].record;
        if (read[i].position >= walked || (i && read[i].position <= read[i - 1].position) || r.szName[31] ||
            r.dwSize != kRadioStationRecordBytes)
            __builtin_trap();
        CRadioStationCodec::Append(r, &again);
    }
    std::vector<RadioStationEntry> reread;
    if (CRadioStationCodec::Decode(again.data(), again.size(), &reread) != read.size() ||
        reread.size() != read.size())
        __builtin_trap();
    for (size_t i = 0; i < read.size(); ++i)
        if (std::memcmp(&read[i].record, &reread[i].record, sizeof(RadioStationRecord)) != 0)
            __builtin_trap();
    return 0;
}
