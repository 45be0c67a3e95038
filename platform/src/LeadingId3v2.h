// The ID3v2 tag at a file's start, alone: GStreamer's id3demux would merge an ID3v1 trailer into it,
// which the shell reads with its own code pages.
#pragma once

#include <gst/gst.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

class LeadingId3v2 {
public:
    // The most of a tag that is read; a bigger one is cut there (its later frames are lost).
    static constexpr size_t kMaxBytes = 32u << 20;

    // The whole tag's size (header, frames, footer) that the first 10 bytes give; 0 when they are no
    // ID3v2 header.
    static size_t TagSize(const uint8_t* head, size_t size);
    // The tag as GStreamer parses it: cut at kMaxBytes (its header saying so), and zero padding where
    // the file ends before the size it gives. Empty when the bytes do not begin with a tag.
    static std::vector<uint8_t> Prepare(const uint8_t* data, size_t size);
    // The tag read from the file's start, prepared; empty when it has none.
    static std::vector<uint8_t> Read(int fd);
    // The tags, or null; the caller unrefs them.
    static GstTagList* Parse(const std::vector<uint8_t>& tag);
};

} // namespace velmora
