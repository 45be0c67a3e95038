/*
 * Checks a raw transaction record and turns it into a small transfer value with a kind, which
 * Describe prints as one line.
 */
#include "sim/ipod/CoprocessorRecord.h"

#include <cstdio>
#include <cstring>

namespace velmora::sim {

std::string CoprocessorTransfer::Describe() const {
    static const char* const kKinds[] = {"write", "read", "address"};
    char line[64];
    std::snprintf(line, sizeof(line), "%s reg 0x%02X len %u", kKinds[kind], reg,
                  static_cast<unsigned>(length));
    return line;
}

std::optional<CoprocessorTransfer> CoprocessorRecord::Decode(const void* record, size_t size) {
    if (!record || size != sizeof(CoprocessorRecordLayout))
        return std::nullopt;
    CoprocessorRecordLayout r;
    // Copying the bytes asks no alignment of the caller's pointer; the size was matched just
    // above.
    std::memcpy(&r, record, sizeof(r));
    if (r.reg > 0xFF || r.length > kMaxLength || (r.length && !r.data) || r.read > 1)
        return std::nullopt;
    CoprocessorTransfer t;
    t.reg = static_cast<uint8_t>(r.reg);
    t.data = r.data;
    t.length = r.length;
    // Read is tested first; after that, a record with no phaseA and a two-byte phaseB counts as
    // the address phase.
    if (r.read)
        t.kind = CoprocessorTransfer::kRead;
    else if (!r.phaseA && r.phaseB && r.phaseBLength == 2)
        t.kind = CoprocessorTransfer::kAddressPhase;
    else
        t.kind = CoprocessorTransfer::kWrite;
    return t;
}

} // namespace velmora::sim
