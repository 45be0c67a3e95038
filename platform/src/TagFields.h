// The tag stream's fields from GStreamer's tags: the texts the shell shows and the first picture.
#pragma once

#include <gst/gst.h>

#include <vector>

#include "MediaFields.h"

namespace velmora {

class TagFields {
public:
    // No picture bigger than this is served.
    static constexpr size_t kMaxPictureBytes = 16u << 20;

    // "title", "artist", "album", "genre" as they are there; "image" (else "preview-image") with the
    // first picture of the tags. Null tags give none.
    // eightBit: the texts came from ID3v2, whose 8-bit frames GStreamer reads as ISO-8859-1; such a
    // text that is valid GBK is read as GBK (a UTF-16 frame of those characters alone reads so too).
    static std::vector<MediaFields::Field> From(const GstTagList* tags, bool eightBit = false);
    // Text read as ISO-8859-1, read again as GBK when its bytes are valid GBK; else as it stands.
    static std::string AsGbkWhereValid(const std::string& utf8);
};

} // namespace velmora
