// The RDS database file as bytes: a flat run of 116-byte station records, no header; a trailing part of
// a record is ignored. Pure: no I/O.
#pragma once

#include <cstddef>
#include <vector>

#include "radio/RdsStationRecord.h"

class CRdsDatabaseCodec {
public:
    // Appends every whole record and returns how many. A damaged record's AF list is made safe to walk:
    // the count is held to 25, the filled number to 24, and codes outside 1..204 are dropped.
    static size_t Decode(const BYTE* data, size_t size, std::vector<RdsStationRecord>* out);
    static void Append(const RdsStationRecord& record, std::vector<BYTE>* out);
    // The AF list bounded as Decode bounds it.
    static void BoundAF(RdsAFBlock* pAF);
};
