/*
 * Converts station records to and from their file bytes one field at a time, low byte first. Both
 * directions share a single field order, so a change to one needs the same change in the other,
 * and both add to the caller's vector without emptying it first.
 */
#include "RadioStationCodec.h"

namespace {

constexpr size_t kNameChars = 32;

void PutU32(std::vector<BYTE>* out, DWORD value) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<BYTE>(value >> (8 * i)));
}

DWORD GetU32(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

} // namespace

void CRadioStationCodec::Append(const RadioStationRecord& record, std::vector<BYTE>* out) {
    PutU32(out, kRadioStationRecordBytes);
    PutU32(out, record.dwBand);
    PutU32(out, record.dwRegion);
    bool ended = false;
    for (size_t i = 0; i < kNameChars; ++i) {
        // Once set, ended stays set, so characters left behind the first 0 are written as zeros
        // too.
        ended = ended || i + 1 == kNameChars || !record.szName[i];
        WCHAR c = ended ? 0 : record.szName[i];
        out->push_back(static_cast<BYTE>(c & 0xff));
        out->push_back(static_cast<BYTE>(c >> 8));
    }
    PutU32(out, record.dwFreq);
    PutU32(out, record.dwPI);
}

size_t CRadioStationCodec::Decode(const BYTE* data, size_t size, std::vector<RadioStationEntry>* out) {
    size_t walked = 0;
    // The subtraction cannot wrap, because at advances only past a whole record. With 200 bytes,
    // records at 0 and 84 are walked and the loop stops at 168, where 32 bytes remain.
    for (size_t at = 0; size - at >= kRadioStationRecordBytes; at += kRadioStationRecordBytes, ++walked) {
        const BYTE* p = data + at;
        // A skipped record still advances walked, so later entries keep their true file positions.
        if (GetU32(p) != kRadioStationRecordBytes)
            continue;
        RadioStationEntry entry{walked, {}};
        RadioStationRecord& r = entry.record;
        r.dwSize = kRadioStationRecordBytes;
        r.dwBand = GetU32(p + 4);
        r.dwRegion = GetU32(p + 8);
        bool ended = false;
        for (size_t i = 0; i < kNameChars; ++i) {
            WCHAR c = static_cast<WCHAR>(p[12 + 2 * i] | p[13 + 2 * i] << 8);
            ended = ended || i + 1 == kNameChars || !c;
            r.szName[i] = ended ? 0 : c;
        }
        r.dwFreq = GetU32(p + 76);
        r.dwPI = GetU32(p + 80);
        out->push_back(entry);
    }
    return walked;
}
