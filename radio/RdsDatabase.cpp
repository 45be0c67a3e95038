/*
 * Keeps the RDS stations in one vector that Load fills from the file, Update merges decoded
 * records into, and Save writes back whole. Lookups walk it in order, so the first match wins.
 * Update marks the database dirty only for a new PI or a replaced AF list; other changed fields
 * reach the file with the next save those cause. The AF lists are bounded on each way into the
 * vector.
 */
#include "RdsDatabase.h"

#include <cstring>

#include "RadioFileBytes.h"
#include "RdsDatabaseCodec.h"
#include "windebug.h"

// The pointer is good only until the vector next grows or is cleared.
RdsStationRecord* CRdsDatabase::FindMutable(WORD wPI) {
    for (RdsStationRecord& r : m_records)
        if (r.wPI == wPI)
            return &r;
    return nullptr;
}

const RdsStationRecord* CRdsDatabase::Find(WORD wPI) const {
    for (const RdsStationRecord& r : m_records)
        if (r.wPI == wPI)
            return &r;
    return nullptr;
}

// A fuller list always; one as full or less only when it names a code the stored one lacks and its
// filled number changed since the last such look.
bool CRdsDatabase::TakesAF(const RdsStationRecord& stored, const RdsAFBlock& af) {
    // A fuller list wins on its number alone, without its codes being compared: 5 received against
    // 3 stored returns true here and leaves m_iLastComparedFilled as it was.
    if (af.byFilled > stored.af.byFilled)
        return true;
    if (af.byFilled == 0 || af.byFilled == m_iLastComparedFilled)
        return false;
    m_iLastComparedFilled = af.byFilled;
    // Both loops also stop at kRdsAFMax because the received list has not been bounded yet, and a
    // larger byFilled would run past codes.
    for (int i = 0; i < af.byFilled && i < kRdsAFMax; ++i) {
        bool known = false;
        for (int j = 0; j < stored.af.byFilled && j < kRdsAFMax; ++j)
            known = known || stored.af.codes[j] == af.codes[i];
        if (!known)
            return true;
    }
    return false;
}

void CRdsDatabase::Update(const RdsStationRecord& record) {
    RdsStationRecord* stored = FindMutable(record.wPI);
    if (!stored) {
        // A PI of 0 is not stored.
        if (record.wPI) {
            m_records.push_back(record);
            // The bounding works on the stored copy, as the caller's record is const.
            CRdsDatabaseCodec::BoundAF(&m_records.back().af);
            m_bDirty = 1;
        }
        return;
    }
    stored->dwFreq = record.dwFreq;
    stored->dwCycles = record.dwCycles;
    stored->wReserved = record.wReserved;
    stored->byTP = record.byTP;
    stored->byTA = record.byTA;
    stored->byPTY = record.byPTY;
    std::memcpy(stored->reserved, record.reserved, sizeof stored->reserved);
    if (TakesAF(*stored, record.af)) {
        stored->af = record.af;
        // Bounding can lower byFilled, so it comes before the log line that prints the number.
        CRdsDatabaseCodec::BoundAF(&stored->af);
        NKDbgPrintfW(u"<%s> update AF list, PI=0x%x, AFFilledNum=%d\r\n", u"UpdateRDSDatabase",
                     static_cast<unsigned>(record.wPI), stored->af.byFilled);
        m_bDirty = 1;
    }
}

const RdsStationRecord* CRdsDatabase::SearchByAF(DWORD dwFreq) const {
    if (!RdsInFMBand(dwFreq))
        return nullptr;
    // Division drops anything below 100 kHz: 98.55 MHz gives 985 - 875 = channel 110, the same as
    // 98.5 MHz. The band's ends give 0 and 205, which no bounded list contains.
    const int channel = RdsChannelOf(dwFreq);
    for (const RdsStationRecord& r : m_records)
        for (int i = 0; i < r.af.byFilled && i < kRdsAFMax; ++i)
            if (r.af.codes[i] == channel)
                return &r;
    return nullptr;
}

BOOL CRdsDatabase::Save(const WCHAR* path) {
    // An unchanged database counts as saved, and the file is not touched.
    if (!m_bDirty)
        return 1;
    const DWORD start = GetTickCount();
    NKDbgPrintfW(u"**<%s> cnt=%d \r\n", u"SaveRDSDatabase", static_cast<int>(m_records.size()));
    std::vector<BYTE> bytes;
    bytes.reserve(m_records.size() * kRdsStationRecordBytes);
    for (const RdsStationRecord& r : m_records)
        CRdsDatabaseCodec::Append(r, &bytes);
    if (!CRadioFileBytes::Write(path, bytes)) {
        NKDbgPrintfW(u"ERROR: radio data file not written,%s\r\n", path);
        return 0;
    }
    // Cleared only after the write succeeded, so a failed save is tried again by the next call.
    m_bDirty = 0;
    NKDbgPrintfW(u"**<%s> finish,  take %d ms************* \r\n", u"SaveRDSDatabase",
                 static_cast<int>(GetTickCount() - start));
    return 1;
}

BOOL CRdsDatabase::Load(const WCHAR* path) {
    const DWORD start = GetTickCount();
    NKDbgPrintfW(u"\r\n**Begin LoadRDSDatabase.%s \r\n", path);
    std::vector<BYTE> bytes;
    if (!CRadioFileBytes::Read(path, &bytes)) {
        NKDbgPrintfW(u"ERROR: radio data file not found,%s\n", path);
        return 0;
    }
    // Loaded records do not set the dirty mark, even where decoding had to bound a list.
    CRdsDatabaseCodec::Decode(bytes.data(), bytes.size(), &m_records);
    NKDbgPrintfW(u"\r\n**End LoadRDSDatabase, total count:%d,  take %d ms \r\n",
                 static_cast<int>(m_records.size()), static_cast<int>(GetTickCount() - start));
    return 1;
}
