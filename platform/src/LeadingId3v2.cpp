/*
 * Reads the ID3v2 tag at the start of a file and hands it to GStreamer's parser. Read takes the
 * size from the header and fetches at most kMaxBytes, Prepare makes the bytes match the size their
 * header gives, and Parse turns them into a tag list.
 */
#include "LeadingId3v2.h"

#include <gst/tag/tag.h>
#include <unistd.h>

#include <algorithm>

namespace velmora {

namespace {

constexpr size_t kHeader = 10;
constexpr uint8_t kFooterFlag = 0x10;

bool IsHeader(const uint8_t* head, size_t size) {
    if (size < kHeader || head[0] != 'I' || head[1] != 'D' || head[2] != '3' || head[3] == 0xFF ||
        head[4] == 0xFF)
        return false;
    // Size bytes carry seven bits each, so a set top bit rules out a header.
    return (head[6] | head[7] | head[8] | head[9]) < 0x80;
}

// The bytes 00 00 02 01 give 2 * 128 + 1 = 257.
size_t SyncSafe(const uint8_t* p) {
    return size_t{p[0]} << 21 | size_t{p[1]} << 14 | size_t{p[2]} << 7 | p[3];
}

void PutSyncSafe(uint8_t* p, size_t value) {
    for (int i = 3; i >= 0; --i, value >>= 7)
        p[i] = static_cast<uint8_t>(value & 0x7F);
}

} // namespace

size_t LeadingId3v2::TagSize(const uint8_t* head, size_t size) {
    if (!IsHeader(head, size))
        return 0;
    return kHeader + SyncSafe(head + 6) + ((head[5] & kFooterFlag) ? kHeader : 0);
}

std::vector<uint8_t> LeadingId3v2::Prepare(const uint8_t* data, size_t size) {
    size_t whole = TagSize(data, size);
    if (!whole)
        return {};
    size_t kept = std::min(whole, kMaxBytes);
    std::vector<uint8_t> tag(kept, 0);
    std::copy_n(data, std::min(size, kept), tag.begin());
    if (kept < whole) {
        // The footer lay beyond the cut, so its flag must go and the size must shrink to the bytes
        // kept.
        tag[5] &= static_cast<uint8_t>(~kFooterFlag);
        PutSyncSafe(&tag[6], kept - kHeader);
    }
    return tag;
}

std::vector<uint8_t> LeadingId3v2::Read(int fd) {
    uint8_t head[kHeader];
    if (pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
        return {};
    size_t want = std::min(TagSize(head, sizeof head), kMaxBytes);
    if (!want)
        return {};
    std::vector<uint8_t> bytes(want);
    size_t got = 0;
    // pread may return less than asked. An error or the end of the file stops the loop, and
    // Prepare fills the rest with zeros.
    while (got < want) {
        ssize_t n = pread(fd, bytes.data() + got, want - got, static_cast<off_t>(got));
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return Prepare(bytes.data(), got);
}

GstTagList* LeadingId3v2::Parse(const std::vector<uint8_t>& tag) {
    if (tag.empty())
        return nullptr;
    GstBuffer* buffer = gst_buffer_new_memdup(tag.data(), tag.size());
    GstTagList* tags = gst_tag_list_from_id3v2_tag(buffer);
    gst_buffer_unref(buffer);
    return tags;
}

} // namespace velmora
