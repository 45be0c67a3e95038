/*
 * Builds a tag by appending: the public frame methods make a body and hand it to Frame, which adds
 * id, size, two zero flag bytes and body to m_frames and returns the tag so that calls chain.
 * Bytes puts a ten-byte header before the collected frames and leaves them as they are, so it can
 * be called again later. The version given at construction decides how frame sizes are written,
 * while the header's size takes the 7-bit form in either version.
 */
#include "Id3v2Tag.h"

#include <glib.h>

namespace mediacorpus {

namespace {

// Four bytes of 7 bits, highest first, so the top bit of each stays clear: 300 gives 0, 0, 2, 44.
// Bits above the 28th are dropped.
void PutSyncSafe(std::vector<uint8_t>* out, uint32_t size) {
    for (int shift : {21, 14, 7, 0})
        out->push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
}

// UTF-16 code units of UTF-8 text, in the byte order asked for.
std::vector<uint8_t> Utf16(const std::string& utf8, bool bigEndian) {
    glong units = 0;
    // Malformed UTF-8 gives null here; the loop is then skipped and the result is empty.
    gunichar2* wide = g_utf8_to_utf16(utf8.data(), static_cast<glong>(utf8.size()), nullptr, &units, nullptr);
    std::vector<uint8_t> bytes;
    for (glong i = 0; wide && i < units; ++i) {
        auto lo = static_cast<uint8_t>(wide[i] & 0xFF), hi = static_cast<uint8_t>(wide[i] >> 8);
        bytes.insert(bytes.end(), bigEndian ? std::initializer_list<uint8_t>{hi, lo}
                                            : std::initializer_list<uint8_t>{lo, hi});
    }
    g_free(wide);
    return bytes;
}

// A frame body that begins with its encoding byte, its room made at once: gcc's bounds check otherwise
// takes the one-byte start for the body's size when more is inserted.
std::vector<uint8_t> Body(uint8_t encoding, size_t more) {
    std::vector<uint8_t> body;
    body.reserve(1 + more);
    body.push_back(encoding);
    return body;
}

} // namespace

Id3v2Tag& Id3v2Tag::Raw(const char* id, uint8_t encoding, const std::string& bytes) {
    std::vector<uint8_t> body = Body(encoding, bytes.size());
    body.insert(body.end(), bytes.begin(), bytes.end());
    return Frame(id, body, static_cast<uint32_t>(body.size()));
}

Id3v2Tag& Id3v2Tag::Text(const char* id, Encoding encoding, const std::string& utf8) {
    // UTF-16 needs at most two bytes for each UTF-8 byte, plus two for the mark, so this room is
    // enough in every encoding.
    std::vector<uint8_t> body = Body(encoding, 4 + 4 * utf8.size());
    if (encoding == kUtf16) {
        body.insert(body.end(), {0xFF, 0xFE});
        std::vector<uint8_t> units = Utf16(utf8, false);
        body.insert(body.end(), units.begin(), units.end());
    } else if (encoding == kUtf16Be) {
        std::vector<uint8_t> units = Utf16(utf8, true);
        body.insert(body.end(), units.begin(), units.end());
    } else if (encoding == kLatin1) {
        gsize written = 0;
        // A character outside ISO-8859-1 makes the conversion fail and return null; the frame then
        // holds its encoding byte alone.
        gchar* latin1 = g_convert(utf8.data(), static_cast<gssize>(utf8.size()), "ISO-8859-1", "UTF-8",
                                  nullptr, &written, nullptr);
        body.insert(body.end(), latin1, latin1 + (latin1 ? written : 0));
        g_free(latin1);
    } else {
        body.insert(body.end(), utf8.begin(), utf8.end());
    }
    return Frame(id, body, static_cast<uint32_t>(body.size()));
}

Id3v2Tag& Id3v2Tag::Picture(const std::vector<uint8_t>& data, const std::string& mime) {
    std::vector<uint8_t> body = Body(kLatin1, mime.size() + 3 + data.size());
    body.insert(body.end(), mime.begin(), mime.end());
    body.insert(body.end(), {0, 3, 0}); // the type's terminator, front cover, empty description
    body.insert(body.end(), data.begin(), data.end());
    return Frame("APIC", body, static_cast<uint32_t>(body.size()));
}

// No encoding byte is added here, unlike in the other frame methods: a caller that wants one puts
// it first in body.
Id3v2Tag& Id3v2Tag::Lying(const char* id, const std::string& body, uint32_t claimedSize) {
    return Frame(id, std::vector<uint8_t>(body.begin(), body.end()), claimedSize);
}

std::vector<uint8_t> Id3v2Tag::Bytes(long sizeOverride) const {
    // Any negative override means none, so 0 is a size that can be claimed. The real size leaves
    // out the ten header bytes.
    auto size =
        sizeOverride >= 0 ? static_cast<uint32_t>(sizeOverride) : static_cast<uint32_t>(m_frames.size());
    std::vector<uint8_t> tag{'I', 'D', '3', static_cast<uint8_t>(m_version), 0, 0};
    PutSyncSafe(&tag, size);
    tag.insert(tag.end(), m_frames.begin(), m_frames.end());
    return tag;
}

// The claimed size is not compared with the body. Four characters are read from id, so it must
// have at least that many.
Id3v2Tag& Id3v2Tag::Frame(const char* id, const std::vector<uint8_t>& body, uint32_t claimedSize) {
    m_frames.insert(m_frames.end(), id, id + 4);
    PutSize(claimedSize);
    m_frames.insert(m_frames.end(), {0, 0});
    m_frames.insert(m_frames.end(), body.begin(), body.end());
    return *this;
}

// Version 4 counts a frame's size in 7-bit bytes, version 3 in plain 32 bits.
void Id3v2Tag::PutSize(uint32_t size) {
    // A body of 200 bytes is counted as 0, 0, 1, 72 in version 4 and as 0, 0, 0, 200 in version 3.
    if (m_version >= 4) {
        PutSyncSafe(&m_frames, size);
        return;
    }
    for (int shift : {24, 16, 8, 0})
        m_frames.push_back(static_cast<uint8_t>(size >> shift));
}

} // namespace mediacorpus
