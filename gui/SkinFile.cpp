#include "SkinFile.h"

namespace {

DWORD ReadU32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

int ReadI32(const BYTE* p) {
    return static_cast<int>(ReadU32(p));
}

BOOL Fail(std::string* why, std::string text) {
    if (why)
        *why = std::move(text);
    return FALSE;
}

} // namespace

BOOL CSkinFile::ReadHeader(const BYTE* header, size_t fileSize, std::u16string* name, DWORD* count,
                           std::string* why) {
    if (!header || fileSize < kHeaderSize)
        return Fail(why, "header shorter than 72 bytes");
    std::u16string text;
    bool terminated = false;
    for (size_t at = kNameOffset; at < kNameOffset + kNameBytes; at += 2) {
        char16_t c = static_cast<char16_t>(header[at] | (header[at + 1] << 8));
        if (c == 0) {
            terminated = true;
            break;
        }
        text += c;
    }
    if (!terminated)
        return Fail(why, "skin name without its terminating zero");
    DWORD n = ReadU32(header + kCountOffset);
    if (n > (fileSize - kHeaderSize) / kRecordHeadSize)
        return Fail(why, "record count " + std::to_string(n) + " runs past the end of the file");
    if (name)
        *name = std::move(text);
    if (count)
        *count = n;
    return TRUE;
}

BOOL CSkinFile::ReadRecordHead(const BYTE* head, size_t bytesLeft, SkinRecord* record, std::string* why) {
    SkinRecord r;
    r.id = ReadI32(head);
    r.bytesPerPixel = ReadI32(head + 4);
    r.width = ReadI32(head + 8);
    r.height = ReadI32(head + 12);
    std::string id = "record " + std::to_string(r.id) + ": ";
    if (r.bytesPerPixel < 2 || r.bytesPerPixel > 4)
        return Fail(why, id + "bytes per pixel " + std::to_string(r.bytesPerPixel) + " is not 2, 3 or 4");
    if (r.width <= 0 || r.height <= 0)
        return Fail(why, id + "size " + std::to_string(r.width) + " x " + std::to_string(r.height));
    // 31 bits by 31 bits by 2 bits cannot overflow 64 bits.
    unsigned long long bytes = static_cast<unsigned long long>(r.width) *
                               static_cast<unsigned long long>(r.height) *
                               static_cast<unsigned long long>(r.bytesPerPixel);
    if (bytes > bytesLeft)
        return Fail(why, id + "pixels run past the end of the file");
    r.pixelBytes = static_cast<size_t>(bytes);
    if (record)
        *record = r;
    return TRUE;
}

BOOL CSkinFile::Parse(const BYTE* data, size_t size) {
    m_strName.clear();
    m_records.clear();
    m_strError.clear();
    std::u16string name;
    DWORD count = 0;
    if (!ReadHeader(data, size, &name, &count, &m_strError))
        return FALSE;
    std::vector<SkinRecord> records;
    records.reserve(count);
    size_t at = kHeaderSize;
    for (DWORD i = 0; i < count; ++i) {
        if (size - at < kRecordHeadSize)
            return Fail(&m_strError, "record " + std::to_string(i) + " of " + std::to_string(count) +
                                         " runs past the end of the file");
        SkinRecord record;
        if (!ReadRecordHead(data + at, size - at - kRecordHeadSize, &record, &m_strError))
            return FALSE;
        record.pixels = data + at + kRecordHeadSize;
        at += kRecordHeadSize + record.pixelBytes;
        records.push_back(record);
    }
    m_strName = std::move(name);
    m_records = std::move(records);
    return TRUE;
}
