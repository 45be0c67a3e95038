// Feeds arbitrary bytes as a run of ten-byte RDS groups into one station record, as the tuner hands
// them over. Besides memory faults it traps when a bad block's data reached the record, an AF list
// outgrows its rules, or the name or text as shown runs past its bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "radio/RdsGroupCodec.h"

namespace {

bool AFListSound(const RdsAFBlock& af) {
    if (af.byCount > kRdsAFMax || af.byFilled > kRdsAFFilled)
        return false;
    for (int i = 0; i < af.byFilled; ++i) {
        if (af.codes[i] < 1 || af.codes[i] > 204)
            return false;
        for (int j = 0; j < i; ++j)
            if (af.codes[j] == af.codes[i])
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RdsStationRecord r{};
    r.wPI = kRdsNoPI;
    CRdsPSRepeat repeat;
    for (size_t at = 0; at + CRdsGroupCodec::kGroupBytes <= size; at += CRdsGroupCodec::kGroupBytes) {
        const BYTE* group = data + at;
        const RdsStationRecord before = r;
        const int result = CRdsGroupCodec::RdsParse(95300000, group, &r);
        const bool goodA = CRdsGroupCodec::BlockGood(group, 0), goodB = CRdsGroupCodec::BlockGood(group, 1);
        if (result != (goodA && goodB) || (goodA && r.wPI != CRdsGroupCodec::Block(group, 0)) ||
            (!goodA && r.wPI != before.wPI))
            __builtin_trap();
        // Without block D no name or text byte changes; 2A needs block C as well.
        const int type = CRdsGroupCodec::GroupType(group);
        if (!CRdsGroupCodec::BlockGood(group, 3) && std::memcmp(r.ps, before.ps, 8) != 0)
            __builtin_trap();
        if (!result && std::memcmp(r.rt, before.rt, 64) != 0)
            __builtin_trap();
        if (type == RDS_GROUP_2A && !CRdsGroupCodec::BlockGood(group, 2) &&
            std::memcmp(r.rt, before.rt, 64) != 0)
            __builtin_trap();
        if (!AFListSound(r.af))
            __builtin_trap();
        WCHAR ps[9], rt[129];
        CRdsGroupCodec::PSText(r.ps, group[0] & 1, ps, 9);
        CRdsGroupCodec::RTText(r.rt, group[1] & 1, rt, 129);
        repeat.Take(r.ps);
        CRdsGroupCodec::GetPTYName(r.byPTY);
    }
    return 0;
}
