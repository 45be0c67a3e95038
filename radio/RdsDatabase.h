// The stations RDS has described, keyed by PI, kept in "\ResidentFlash\Radio\RdsDatabase.dat" so that
// their AF lists outlast a power cycle. Used by the RDS task's thread alone once loaded.
#pragma once

#include <vector>

#include "radio/RdsStationRecord.h"

class CRdsDatabase {
public:
    static constexpr const WCHAR* kPath = u"\\ResidentFlash\\Radio\\RdsDatabase.dat";

    // Merges a decoded record: a known PI takes the new frequency, cycles, flags and programme type (its
    // name and text stay as first stored) and a fuller or different AF list; a new PI is appended.
    void Update(const RdsStationRecord& record);
    // The first station whose AF list holds the frequency's channel; null outside 87.5-108.0 MHz.
    const RdsStationRecord* SearchByAF(DWORD dwFreq) const;
    const RdsStationRecord* Find(WORD wPI) const;

    // Only when changed; written beside and renamed, the changed mark cleared once that worked.
    BOOL Save(const WCHAR* path = kPath);
    // Appends the file's records (damaged AF lists bounded); 0 when the file is missing.
    BOOL Load(const WCHAR* path = kPath);
    void Clear() { m_records.clear(); }

    const std::vector<RdsStationRecord>& Records() const { return m_records; }
    BOOL IsDirty() const { return m_bDirty; }

private:
    RdsStationRecord* FindMutable(WORD wPI);
    bool TakesAF(const RdsStationRecord& stored, const RdsAFBlock& af);

    std::vector<RdsStationRecord> m_records;
    BOOL m_bDirty = 0;
    int m_iLastComparedFilled = -1;
};
