/*
 * Reads a file's tag block into m_body and decodes single fields from it on request. Both readers
 * clear m_body first, so after a failure the fields come out empty instead of showing the previous
 * file's.
 */
#include "Id3v1Trailer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/TextEncoding.h"
#include "winfile.h"

BOOL CId3v1Trailer::Parse(const BYTE* block, size_t size) {
    std::memset(m_body, 0, sizeof m_body);
    if (!block || size != kSize || block[0] != 'T' || block[1] != 'A' || block[2] != 'G')
        return FALSE;
    std::memcpy(m_body, block + 3, kBodySize);
    return TRUE;
}

BOOL CId3v1Trailer::ReadFrom(const WCHAR* path) {
    std::memset(m_body, 0, sizeof m_body);
    FILE* file = path ? _wfopen(path, u"rb") : nullptr;
    if (!file)
        return FALSE;
    BYTE block[kSize];
    // Seeking 128 bytes back from the end fails on a shorter file, which ends as FALSE.
    BOOL bRead = std::fseek(file, -static_cast<long>(kSize), SEEK_END) == 0 &&
                 std::fread(block, 1, kSize, file) == kSize;
    std::fclose(file);
    return bRead && Parse(block, kSize);
}

int CId3v1Trailer::Field(size_t offset, WCHAR* out, unsigned count, BOOL bCyrillic) const {
    if (!out || count == 0)
        return 0;
    out[0] = 0;
    // With its terminator, so that the converter keeps all 30 bytes of a full field.
    char field[kFieldSize + 1] = {};
    std::memcpy(field, m_body + offset, kFieldSize);
    unsigned len = static_cast<unsigned>(std::strlen(field)) + 1;
    // For count 10 the room is 10, so 9 characters and the terminator; for count 100 it is 31. The
    // terminator forced at room - 1 also bounds the counting loop.
    unsigned room = std::min<unsigned>(count, kFieldSize + 1);
    AnsiToUnicode(field, len, out, room, bCyrillic);
    out[room - 1] = 0;
    int n = 0;
    while (out[n])
        ++n;
    return n;
}
