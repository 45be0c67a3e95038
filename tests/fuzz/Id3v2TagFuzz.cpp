// Feeds arbitrary bytes as a file's leading ID3v2 tag: prepared as the media info prepares it, parsed
// by GStreamer's tag library and made into the tag stream's fields. Besides memory faults it traps
// when a prepared tag is not the size its own header gives, or a picture above the limit is served.
#include <gst/gst.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LeadingId3v2.h"
#include "TagFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (gst_init(nullptr, nullptr), true);
    (void)ready;
    std::vector<uint8_t> tag = velmora::LeadingId3v2::Prepare(data, size);
    if (tag.empty())
        return 0;
    if (velmora::LeadingId3v2::TagSize(tag.data(), tag.size()) != tag.size())
        __builtin_trap();
    GstTagList* tags = velmora::LeadingId3v2::Parse(tag);
    for (const auto& field : velmora::TagFields::From(tags, true)) {
        if (field.type == MEDIA_FIELD_BYTES && field.value.size() > velmora::TagFields::kMaxPictureBytes)
            __builtin_trap();
    }
    if (tags)
        gst_tag_list_unref(tags);
    return 0;
}
