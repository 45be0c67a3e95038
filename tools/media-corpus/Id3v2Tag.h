// An ID3v2.3 or ID3v2.4 tag built frame by frame, for test files: text frames in any of the four
// encodings (or in raw 8-bit bytes of any code page), pictures, and a header that may claim a size of
// its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediacorpus {

class Id3v2Tag {
public:
    // Text encodings of a frame.
    enum Encoding : uint8_t { kLatin1 = 0, kUtf16 = 1, kUtf16Be = 2, kUtf8 = 3 };

    explicit Id3v2Tag(int version = 3) : m_version(version) {}

    // A text frame of bytes as they stand after the encoding byte (kLatin1: any 8-bit code page).
    Id3v2Tag& Raw(const char* id, uint8_t encoding, const std::string& bytes);
    // A text frame from UTF-8, written in encoding (kUtf16 with its byte-order mark; kLatin1 takes only
    // what ISO-8859-1 holds).
    Id3v2Tag& Text(const char* id, Encoding encoding, const std::string& utf8);
    // An attached picture (front cover) of mime type with its bytes as they are.
    Id3v2Tag& Picture(const std::vector<uint8_t>& data, const std::string& mime = "image/png");
    // A frame whose size field claims claimedSize while body bytes follow.
    Id3v2Tag& Lying(const char* id, const std::string& body, uint32_t claimedSize);

    // Header and frames; sizeOverride, when given, is the size the header claims.
    std::vector<uint8_t> Bytes(long sizeOverride = -1) const;

private:
    Id3v2Tag& Frame(const char* id, const std::vector<uint8_t>& body, uint32_t claimedSize);
    void PutSize(uint32_t size);

    int m_version;
    std::vector<uint8_t> m_frames;
};

} // namespace mediacorpus
