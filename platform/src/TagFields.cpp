/*
 * Turns a GStreamer tag list into a list of named fields, texts first and then at most one
 * picture. Only the first value of a tag is used, and a tag that is absent adds nothing. Texts may
 * pass through a second decoding on the way.
 */
#include "TagFields.h"

namespace velmora {

namespace {

void AddText(const GstTagList* tags, const char* tag, const char16_t* name, bool eightBit,
             std::vector<MediaFields::Field>* fields) {
    const gchar* text = nullptr;
    // The text is borrowed from the tag list, so it is not freed here; an empty one adds no field.
    if (gst_tag_list_peek_string_index(tags, tag, 0, &text) && text && *text)
        fields->push_back(MediaFields::Text(name, eightBit ? TagFields::AsGbkWhereValid(text) : text));
}

// False covers a missing, unreadable, empty or oversized picture alike, which is what lets the
// caller fall back to another tag.
bool AddPicture(const GstTagList* tags, const char* tag, const char16_t* name,
                std::vector<MediaFields::Field>* fields) {
    GstSample* sample = nullptr;
    if (!gst_tag_list_get_sample_index(tags, tag, 0, &sample))
        return false;
    bool added = false;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        if (map.size > 0 && map.size <= TagFields::kMaxPictureBytes) {
            fields->push_back(MediaFields::Bytes(name, map.data, map.size));
            added = true;
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return added;
}

} // namespace

std::string TagFields::AsGbkWhereValid(const std::string& utf8) {
    gsize read = 0, written = 0;
    // Undoes the ISO-8859-1 reading to get the original bytes back: "Äã" becomes C4 E3, which GBK
    // then reads as 你.
    gchar* bytes = g_convert(utf8.data(), static_cast<gssize>(utf8.size()), "ISO-8859-1", "UTF-8", &read,
                             &written, nullptr);
    if (!bytes)
        return utf8; // beyond ISO-8859-1: not read from 8-bit bytes
    // Bytes below 0x80 mean the same in both encodings, so a pure ASCII text skips the second
    // conversion and is returned unchanged.
    bool high = false;
    for (gsize i = 0; i < written; ++i)
        high |= static_cast<unsigned char>(bytes[i]) >= 0x80;
    gchar* gbk =
        high ? g_convert(bytes, static_cast<gssize>(written), "UTF-8", "GBK", nullptr, nullptr, nullptr)
             : nullptr;
    g_free(bytes);
    if (!gbk)
        return utf8;
    std::string text = gbk;
    g_free(gbk);
    return text;
}

std::vector<MediaFields::Field> TagFields::From(const GstTagList* tags, bool eightBit) {
    std::vector<MediaFields::Field> fields;
    if (!tags)
        return fields;
    AddText(tags, GST_TAG_TITLE, u"title", eightBit, &fields);
    AddText(tags, GST_TAG_ARTIST, u"artist", eightBit, &fields);
    AddText(tags, GST_TAG_ALBUM, u"album", eightBit, &fields);
    AddText(tags, GST_TAG_GENRE, u"genre", eightBit, &fields);
    // A picture too big to serve leaves the preview in its place.
    if (!AddPicture(tags, GST_TAG_IMAGE, u"image", &fields))
        AddPicture(tags, GST_TAG_PREVIEW_IMAGE, u"preview-image", &fields);
    return fields;
}

} // namespace velmora
