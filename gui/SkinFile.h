// A skin file as bytes: the header (the skin's name and the record count) and the records of raw
// pixels, rows bottom first. Nothing is copied: records point into the caller's bytes, and nothing
// is read outside them, whatever the header claims.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "windows.h"

struct SkinRecord {
    int id = 0;
    int bytesPerPixel = 0;
    int width = 0;
    int height = 0;
    const BYTE* pixels = nullptr;
    size_t pixelBytes = 0;
};

class CSkinFile {
public:
    static constexpr size_t kNameOffset = 4;
    static constexpr size_t kNameBytes = 64;
    static constexpr size_t kCountOffset = 68;
    static constexpr size_t kHeaderSize = 72;
    static constexpr size_t kRecordHeadSize = 16;
    static constexpr size_t kMaxNameLength = kNameBytes / 2 - 1;

    // Takes the whole file. FALSE, with the reason in GetError, when any part of it is damaged: then
    // no record is kept, so a broken skin is refused as a whole. Bytes after the last record are
    // not looked at.
    BOOL Parse(const BYTE* data, size_t size);

    const std::u16string& GetName() const { return m_strName; }
    const std::vector<SkinRecord>& GetRecords() const { return m_records; }
    const std::string& GetError() const { return m_strError; }

    // The 72 header bytes of a file of fileSize bytes: its name and record count. The count is
    // checked against what the file could hold (every record is at least a head).
    static BOOL ReadHeader(const BYTE* header, size_t fileSize, std::u16string* name, DWORD* count,
                           std::string* why);
    // A 16-byte record head followed by bytesLeft bytes of the file; the record's pixels must lie
    // within them. Pixels are not set.
    static BOOL ReadRecordHead(const BYTE* head, size_t bytesLeft, SkinRecord* record, std::string* why);

private:
    std::u16string m_strName;
    std::vector<SkinRecord> m_records;
    std::string m_strError;
};
