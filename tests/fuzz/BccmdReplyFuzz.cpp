// Reads arbitrary bytes as a chip's reply to a BCCMD request whose sequence number the first two bytes
// give. Traps when a reply is taken that is not a GETRESP of that number, or the status is not its word.
#include <cstddef>
#include <cstdint>

#include "drivers/BccmdMessage.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    uint16_t seq = in.Word();
    auto reply = in.Rest();
    uint16_t status = 0xABCD;
    if (!CheckBccmdReply(reply.data(), reply.size(), seq, &status))
        return 0;
    const uint8_t* r = reply.data();
    if (reply.size() < 10 || (r[0] | (r[1] << 8)) != 1 || (r[4] | (r[5] << 8)) != seq ||
        status != (r[8] | (r[9] << 8)))
        __builtin_trap();
    return 0;
}
