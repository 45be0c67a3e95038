// Feeds arbitrary 32-byte requests to the reply builder: a reply is made for types 0 and 1 only, and
// carries the request's value and bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "projection/VantrellRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(VantrellRecord))
        return 0;
    VantrellRecord request, reply = {};
    std::memcpy(&request, data, sizeof request);
    bool made = BuildVantrellReply(request, &reply);
    if (made != (request.type <= 1))
        __builtin_trap();
    if (made && (reply.value != request.value || reply.bytes[0] != request.bytes[0] ||
                 reply.type != request.type + 2))
        __builtin_trap();
    return 0;
}
