/*
 * Runs GStreamer's discoverer over an open file and turns the result into lists of named fields.
 * Run decides whether the file counts as media, then fills the file, audio, video and tag lists
 * from the same discovery result. Tags come from a leading ID3v2 block if there is one, and
 * otherwise from what the discoverer collected. References obtained from the discoverer are
 * dropped before Run returns.
 */
#include "MediaDiscovery.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "HostFd.h"
#include "LeadingId3v2.h"
#include "TagFields.h"

namespace velmora {

namespace {

// Uses the media type of the first caps structure as the codec, such as "audio/mpeg", without its
// parameters. Missing or empty caps give an empty string.
std::string CodecOf(GstDiscovererStreamInfo* stream) {
    GstCaps* caps = gst_discoverer_stream_info_get_caps(stream);
    std::string codec;
    if (caps && gst_caps_get_size(caps) > 0)
        codec = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    if (caps)
        gst_caps_unref(caps);
    return codec;
}

// Stream lists of the discoverer, freed with their owner.
struct StreamList {
    // Owned: the destructor frees the list and the stream references in it, so a StreamList must
    // not be copied.
    GList* list;
    ~StreamList() { gst_discoverer_stream_info_list_free(list); }
};

// Looks at the outermost stream only: true when the file is wrapped in an ID3 or APE tag rather
// than in a media container.
bool IsTagContainer(GstDiscovererInfo* info) {
    GstDiscovererStreamInfo* top = gst_discoverer_info_get_stream_info(info);
    if (!top)
        return false;
    std::string name = CodecOf(top);
    gst_discoverer_stream_info_unref(top);
    return name == "application/x-id3" || name == "application/x-apetag";
}

// A file's own tags: those its container holds for the whole file (MP4's, ASF's), then, in a file of one
// stream (FLAC, Ogg, WAV), that stream's. Where a file holds several streams their tags name the tracks
// (Matroska's "Audio"), not the file.
GstTagList* FileTags(GstDiscovererInfo* info) {
    // Starts empty rather than null, so the caller has a list to unref even when no tags are
    // found.
    GstTagList* tags = gst_tag_list_new_empty();
    StreamList streams{gst_discoverer_info_get_stream_list(info)};
    GstDiscovererStreamInfo* top = gst_discoverer_info_get_stream_info(info);
    if (top && GST_IS_DISCOVERER_CONTAINER_INFO(top)) {
        const GstTagList* global = gst_discoverer_container_info_get_tags(GST_DISCOVERER_CONTAINER_INFO(top));
        // KEEP leaves values already in the list alone. The container's tags go in first, so its
        // title wins over a title of the stream, and the stream only adds tags that are absent.
        if (global)
            gst_tag_list_insert(tags, global, GST_TAG_MERGE_KEEP);
    }
    if (top)
        gst_discoverer_stream_info_unref(top);
    std::vector<GstDiscovererStreamInfo*> media;
    for (GList* at = streams.list; at; at = at->next) {
        auto* stream = GST_DISCOVERER_STREAM_INFO(at->data);
        // The full stream list holds containers as well as the media inside them. They are left
        // out so that an Ogg file with one Vorbis stream counts as one stream.
        if (!GST_IS_DISCOVERER_CONTAINER_INFO(stream))
            media.push_back(stream);
    }
    if (media.size() == 1) {
        const GstTagList* own = gst_discoverer_stream_info_get_tags(media.front());
        if (own)
            gst_tag_list_insert(tags, own, GST_TAG_MERGE_KEEP);
    }
    return tags;
}

} // namespace

bool MediaDiscovery::HasDecoder(const GstCaps* caps) {
    // The marginal rank is the lowest one accepted, so decoders ranked as none, which autoplugging
    // passes over, do not count.
    GList* decoders =
        gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_MARGINAL);
    // FALSE asks only that a decoder's input caps overlap these, not that they contain them
    // completely.
    GList* taking = gst_element_factory_list_filter(decoders, caps, GST_PAD_SINK, FALSE);
    bool found = taking != nullptr;
    gst_plugin_feature_list_free(taking);
    gst_plugin_feature_list_free(decoders);
    return found;
}

MediaDiscovery::Fields MediaDiscovery::AudioFields(GstDiscovererAudioInfo* audio) {
    auto* stream = GST_DISCOVERER_STREAM_INFO(audio);
    return {MediaFields::Number(u"channels", gst_discoverer_audio_info_get_channels(audio)),
            MediaFields::Number(u"rate", gst_discoverer_audio_info_get_sample_rate(audio)),
            MediaFields::Text(u"codec", CodecOf(stream))};
}

MediaDiscovery::Fields MediaDiscovery::VideoFields(GstDiscovererVideoInfo* video) {
    auto* stream = GST_DISCOVERER_STREAM_INFO(video);
    Fields fields;
    GstCaps* caps = gst_discoverer_stream_info_get_caps(stream);
    // Without a decoder the size is the parser's word for a picture nothing here can show.
    if (caps && HasDecoder(caps)) {
        fields.push_back(MediaFields::Number(u"width", gst_discoverer_video_info_get_width(video)));
        fields.push_back(MediaFields::Number(u"height", gst_discoverer_video_info_get_height(video)));
    }
    if (caps)
        gst_caps_unref(caps);
    // Reported with or without a decoder, so a stream that cannot be shown is still named by its
    // type.
    fields.push_back(MediaFields::Text(u"codec", CodecOf(stream)));
    return fields;
}

// Picks one source of tags and never mixes them. A leading ID3v2 block wins even if it yields no
// fields. A file wrapped in a tag but without such a block leaves the list null, and an empty
// result becomes no tag at all.
std::optional<MediaDiscovery::Fields> MediaDiscovery::TagOf(int fd, GstDiscovererInfo* info) {
    GstTagList* tags = nullptr;
    std::vector<uint8_t> leading = LeadingId3v2::Read(fd);
    bool id3 = !leading.empty();
    if (id3) {
        tags = LeadingId3v2::Parse(leading);
    } else if (!IsTagContainer(info)) {
        tags = FileTags(info);
    }
    Fields fields = TagFields::From(tags, id3);
    if (tags)
        gst_tag_list_unref(tags);
    if (fields.empty())
        return std::nullopt;
    return fields;
}

bool MediaDiscovery::Run(int fd, unsigned timeoutMs, Streams* streams) {
    GError* error = nullptr;
    // Widened before the multiplication, as GStreamer counts in nanoseconds: 5000 ms becomes
    // 5,000,000,000, which does not fit 32 bits.
    GstDiscoverer* discoverer =
        gst_discoverer_new(static_cast<GstClockTime>(timeoutMs) * GST_MSECOND, &error);
    if (!discoverer) {
        g_clear_error(&error);
        return false;
    }
    // The discoverer takes a URI, not a descriptor, so the open file is reached through a path
    // derived from fd.
    gchar* uri = gst_filename_to_uri(HostFd::PathOf(fd).c_str(), nullptr);
    GstDiscovererInfo* info = uri ? gst_discoverer_discover_uri(discoverer, uri, &error) : nullptr;
    g_free(uri);
    // The error is dropped because the discoverer can return info along with one; the result code
    // read from the info decides instead.
    g_clear_error(&error);
    g_object_unref(discoverer);
    if (!info)
        return false;
    GstDiscovererResult result = gst_discoverer_info_get_result(info);
    StreamList audio{gst_discoverer_info_get_audio_streams(info)};
    StreamList video{gst_discoverer_info_get_video_streams(info)};
    // Missing plugins are accepted, since the streams are still identified and can be described.
    // At least one audio or video stream is needed, so a file of pictures' or subtitles' text
    // alone does not pass.
    bool known = (result == GST_DISCOVERER_OK || result == GST_DISCOVERER_MISSING_PLUGINS) &&
                 (audio.list || video.list);
    if (known) {
        // Nanoseconds are cut down to whole milliseconds: 1,999,999 ns gives 1. An unknown
        // duration is reported as 0.
        GstClockTime duration = gst_discoverer_info_get_duration(info);
        streams->file = {MediaFields::Number(u"duration", GST_CLOCK_TIME_IS_VALID(duration)
                                                              ? static_cast<DWORD>(duration / GST_MSECOND)
                                                              : 0),
                         MediaFields::Number(u"seekable", gst_discoverer_info_get_seekable(info) ? 1 : 0)};
        // Only the first stream of each kind is described; further audio or video tracks do not
        // appear. A kind without streams leaves its optional untouched.
        if (audio.list)
            streams->audio = AudioFields(GST_DISCOVERER_AUDIO_INFO(audio.list->data));
        if (video.list)
            streams->video = VideoFields(GST_DISCOVERER_VIDEO_INFO(video.list->data));
        streams->tag = TagOf(fd, info);
    }
    // The two stream lists hold references of their own and are freed after this, when the
    // function returns.
    gst_discoverer_info_unref(info);
    return known;
}

} // namespace velmora
