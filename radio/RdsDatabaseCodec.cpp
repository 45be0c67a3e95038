/*
 * Maps each station record to fixed byte offsets in the database file. Decode reads by offset and
 * Append writes the same fields in sequence, so the two must change together. Decode passes each
 * list through BoundAF, while Append writes the list as it stands and relies on the caller having
 * bounded it.
 */
#include "RdsDatabaseCodec.h"

#include <cstring>

namespace {

DWORD GetU32(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

WORD GetU16(const BYTE* p) {
    return static_cast<WORD>(p[0] | p[1] << 8);
}

void PutU32(std::vector<BYTE>* out, DWORD value) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<BYTE>(value >> (8 * i)));
}

void PutU16(std::vector<BYTE>* out, WORD value) {
    out->push_back(static_cast<BYTE>(value));
    out->push_back(static_cast<BYTE>(value >> 8));
}

} // namespace

void CRdsDatabaseCodec::BoundAF(RdsAFBlock* pAF) {
    if (pAF->byCount > kRdsAFMax)
        pAF->byCount = kRdsAFMax;
    // The limit is 24 although the array holds 25, matching the most that a decoded list is filled
    // with.
    const int filled = pAF->byFilled > kRdsAFFilled ? kRdsAFFilled : pAF->byFilled;
    int kept = 0;
    // Compacts in place: kept never passes i, so no unread code is overwritten. Three filled codes
    // 10, 0, 30 become 10, 30 with byFilled 2.
    for (int i = 0; i < filled; ++i)
        if (pAF->codes[i] >= 1 && pAF->codes[i] <= 204)
            pAF->codes[kept++] = pAF->codes[i];
    for (int i = kept; i < kRdsAFMax; ++i)
        pAF->codes[i] = 0;
    pAF->byFilled = static_cast<BYTE>(kept);
}

size_t CRdsDatabaseCodec::Decode(const BYTE* data, size_t size, std::vector<RdsStationRecord>* out) {
    // Whole records only: 250 bytes give 2, and the last 18 are left unread.
    const size_t n = size / kRdsStationRecordBytes;
    for (size_t i = 0; i < n; ++i) {
        const BYTE* p = data + i * kRdsStationRecordBytes;
        RdsStationRecord r{};
        r.dwFreq = GetU32(p);
        r.dwCycles = GetU32(p + 4);
        r.wPI = GetU16(p + 8);
        r.wReserved = GetU16(p + 10);
        r.byTP = p[12];
        r.byTA = p[13];
        r.byPTY = p[14];
        // From here the offsets follow the array sizes: 15 + 2 = 17, 17 + 8 = 25, 25 + 64 = 89,
        // then two bytes of counts and 25 codes end at 116.
        std::memcpy(r.reserved, p + 15, sizeof r.reserved);
        std::memcpy(r.ps, p + 17, sizeof r.ps);
        std::memcpy(r.rt, p + 25, sizeof r.rt);
        r.af.byCount = p[89];
        r.af.byFilled = p[90];
        std::memcpy(r.af.codes, p + 91, sizeof r.af.codes);
        BoundAF(&r.af);
        out->push_back(r);
    }
    return n;
}

void CRdsDatabaseCodec::Append(const RdsStationRecord& r, std::vector<BYTE>* out) {
    PutU32(out, r.dwFreq);
    PutU32(out, r.dwCycles);
    PutU16(out, r.wPI);
    PutU16(out, r.wReserved);
    out->push_back(r.byTP);
    out->push_back(r.byTA);
    out->push_back(r.byPTY);
    out->insert(out->end(), r.reserved, r.reserved + sizeof r.reserved);
    out->insert(out->end(), r.ps, r.ps + sizeof r.ps);
    out->insert(out->end(), r.rt, r.rt + sizeof r.rt);
    out->push_back(r.af.byCount);
    out->push_back(r.af.byFilled);
    out->insert(out->end(), r.af.codes, r.af.codes + sizeof r.af.codes);
}
