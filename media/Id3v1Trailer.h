// The ID3v1 trailer: the last 128 bytes of a file, "TAG" then title, artist and album of 30 bytes
// each, year, comment and genre. Reading it is apart from its decoding, which takes bytes alone.
#pragma once

#include <cstddef>

#include "windows.h"

class CId3v1Trailer {
public:
    static constexpr size_t kSize = 128;
    static constexpr size_t kBodySize = 125; // what follows "TAG"
    static constexpr size_t kFieldSize = 30;

    // Takes the 125 bytes after "TAG" from a 128-byte block; FALSE (and clears) when it is no trailer.
    BOOL Parse(const BYTE* block, size_t size);
    // Reads the file's last 128 bytes and parses them; FALSE when the file is shorter or unreadable.
    BOOL ReadFrom(const WCHAR* path);

    // A 30-byte field up to its first NUL, converted (Windows-1251 when bCyrillic, else GB2312) into
    // out of count units (at most 30 characters); the length written.
    int Title(WCHAR* out, unsigned count, BOOL bCyrillic) const { return Field(0, out, count, bCyrillic); }
    int Artist(WCHAR* out, unsigned count, BOOL bCyrillic) const { return Field(30, out, count, bCyrillic); }
    int Album(WCHAR* out, unsigned count, BOOL bCyrillic) const { return Field(60, out, count, bCyrillic); }
    const BYTE* Body() const { return m_body; }

private:
    int Field(size_t offset, WCHAR* out, unsigned count, BOOL bCyrillic) const;

    BYTE m_body[kBodySize] = {};
};
