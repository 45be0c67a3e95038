// Feeds arbitrary transaction records to the simulated coprocessor: the record's words come from the
// input, its pointers point into buffers of the sizes the input claims (or are null), and the record
// size itself may be wrong. Besides memory faults it traps when a decoded transfer exceeds the limit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "sim/ipod/CoprocessorDriver.h"
#include "sim/ipod/CoprocessorRecord.h"

using velmora::sim::CoprocessorDriver;
using velmora::sim::CoprocessorRecord;
using velmora::sim::CoprocessorRecordLayout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // Credentials that are not there: nothing is signed, the certificate reads empty.
    static CoprocessorDriver driver("/nonexistent");
    const uint8_t flags = in.Byte();
    CoprocessorRecordLayout record{};
    std::vector<uint8_t> buffer;
    const uint8_t phase[2] = {0xA1, 0x63};
    record.writeAddress = in.Byte();
    record.readAddress = in.Byte();
    record.phaseA = flags & 1 ? phase : nullptr;
    record.phaseALength = in.Byte() % 5;
    record.phaseB = flags & 2 ? phase : nullptr;
    record.phaseBLength = in.Byte() % 5;
    record.reg = in.Word() % 0x140;
    record.read = in.Byte() % 3;
    record.length = in.Word() % (CoprocessorRecord::kMaxLength + 16);
    buffer.resize(record.length);
    record.data = flags & 4 ? nullptr : buffer.data();
    const auto payload = in.Rest();
    std::copy(payload.begin(), payload.begin() + static_cast<long>(std::min(payload.size(), buffer.size())),
              buffer.begin());
    const size_t claimed = flags & 8 ? sizeof(record) - 4 : sizeof(record);
    const auto transfer = CoprocessorRecord::Decode(&record, claimed);
    if (transfer && transfer->length > CoprocessorRecord::kMaxLength)
        __builtin_trap();
    DWORD returned = 0;
    driver.IoControl(1, CoprocessorDriver::kTransact, nullptr, 0, &record, static_cast<DWORD>(claimed),
                     &returned);
    driver.ClearRecords();
    return 0;
}
