// Reads arbitrary bytes as the RDS database file and runs the AF search over it. Besides memory faults it
// traps when a record comes from outside the whole records, an AF list read back breaks its bounds, or
// the records written again read back different.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "radio/RdsDatabase.h"
#include "radio/RdsDatabaseCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<RdsStationRecord> read;
    if (CRdsDatabaseCodec::Decode(data, size, &read) != size / kRdsStationRecordBytes ||
        read.size() != size / kRdsStationRecordBytes)
        __builtin_trap();
    CRdsDatabase db;
    for (const RdsStationRecord& r : read) {
        if (r.af.byCount > kRdsAFMax || r.af.byFilled > kRdsAFFilled)
            __builtin_trap();
        for (int i = 0; i < r.af.byFilled; ++i)
            if (r.af.codes[i] < 1 || r.af.codes[i] > 204)
                __builtin_trap();
        db.Update(r);
    }
    for (int channel = 0; channel < kRdsChannels; ++channel)
        db.SearchByAF(RdsFreqOfChannel(channel));
    std::vector<BYTE> again;
    for (const RdsStationRecord& r : read)
        CRdsDatabaseCodec::Append(r, &again);
    std::vector<RdsStationRecord> reread;
    CRdsDatabaseCodec::Decode(again.data(), again.size(), &reread);
    if (reread.size() != read.size() ||
        (!read.empty() &&
         std::memcmp(reread.data(), read.data(), read.size() * sizeof(RdsStationRecord)) != 0))
        __builtin_trap();
    return 0;
}
