/*
 * Joins the codec to whole-file reading and writing: the byte vector between them holds the
 * complete file, so a save always replaces every station.
 */
#include "RadioStationFile.h"

#include <cstdio>

#include "RadioFileBytes.h"

void CRadioStationFile::Path(const WCHAR* name, WCHAR* path, size_t cchPath) {
    swprintf(path, cchPath, u"%s%s", kFolder, name);
}

bool CRadioStationFile::Read(const WCHAR* path, std::vector<RadioStationEntry>* out, size_t* walked) {
    std::vector<BYTE> bytes;
    if (!CRadioFileBytes::Read(path, &bytes))
        return false;
    // Decode appends, so entries the caller already had in out stay in front, while the count
    // covers this file alone.
    size_t n = CRadioStationCodec::Decode(bytes.data(), bytes.size(), out);
    if (walked)
        *walked = n;
    return true;
}

bool CRadioStationFile::Write(const WCHAR* path, const std::vector<RadioStationRecord>& records) {
    std::vector<BYTE> bytes;
    bytes.reserve(records.size() * kRadioStationRecordBytes);
    for (const RadioStationRecord& r : records)
        CRadioStationCodec::Append(r, &bytes);
    return CRadioFileBytes::Write(path, bytes);
}
