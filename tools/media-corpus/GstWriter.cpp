/*
 * Builds a pipeline from a text description, plays it to its end and reports whether it got there;
 * it also checks which elements are installed and names their packages. A run parses the
 * description, queues any frames, sets tags, fixes the seed and creation times, and only then
 * starts playing. That order matters because headers, tags and random ids may be written as soon
 * as data flows. The calling thread then blocks on the bus until end of stream or an error.
 */
#include "GstWriter.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <map>

namespace mediacorpus {

namespace {

// The frames pushed ahead of playing: appsrc queues them, so nothing waits for it to ask.
void PushFrames(GstElement* pipeline, const GstWriter::Frames& frames) {
    // The lookup returns a reference of our own, given back at the end of this function. A
    // description with no element of this name gets no frames.
    GstElement* element = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
    if (!element)
        return;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGB", "width", G_TYPE_INT,
                                        frames.width, "height", G_TYPE_INT, frames.height, "framerate",
                                        GST_TYPE_FRACTION, frames.fps, 1, nullptr);
    // The time format makes appsrc read the buffer timestamps below as stream time. The property
    // keeps its own reference to the caps, so ours can go.
    g_object_set(element, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
    gst_caps_unref(caps);
    // GStreamer's default RGB layout pads each row to a multiple of 4 bytes: a width of 5 takes 15
    // bytes, rounded up to 16, while a width of 4 stays at 12.
    const size_t stride = (static_cast<size_t>(frames.width) * 3 + 3) & ~size_t{3};
    const size_t size = stride * static_cast<size_t>(frames.height);
    // At 5 fps each frame lasts 200 ms. fps must be at least 1, as it is the divisor.
    const GstClockTime each = GST_SECOND / static_cast<GstClockTime>(frames.fps);
    GstClockTime at = 0;
    for (uint32_t colour : frames.colours) {
        // The timestamp runs on from one colour to the next: three colours at 5 fps give 15
        // frames, the last at 2.8 s.
        for (int i = 0; i < frames.fps; ++i, at += each) {
            GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
            GstMapInfo map;
            gst_buffer_map(buffer, &map, GST_MAP_WRITE);
            for (size_t row = 0; row < static_cast<size_t>(frames.height); ++row) {
                uint8_t* p = map.data + row * stride;
                for (int x = 0; x < frames.width; ++x, p += 3)
                    p[0] = colour >> 16 & 0xFF, p[1] = colour >> 8 & 0xFF, p[2] = colour & 0xFF;
            }
            gst_buffer_unmap(buffer, &map);
            GST_BUFFER_PTS(buffer) = at;
            GST_BUFFER_DURATION(buffer) = each;
            // Pushing hands the buffer over to appsrc, so it is not unreferenced here.
            gst_app_src_push_buffer(GST_APP_SRC(element), buffer);
        }
    }
    // Without this the stream would never end and Run would wait for ever.
    gst_app_src_end_of_stream(GST_APP_SRC(element));
    gst_object_unref(element);
}

// Empty texts are left out of the list, so they neither add a tag nor replace one with nothing.
void SetTags(GstElement* pipeline, const GstWriter::Extras& extras) {
    GstTagList* tags = gst_tag_list_new_empty();
    const std::pair<const char*, const std::string*> texts[] = {
        {GST_TAG_TITLE, &extras.title}, {GST_TAG_ARTIST, &extras.artist}, {GST_TAG_ALBUM, &extras.album}};
    for (const auto& [tag, text] : texts) {
        if (!text->empty())
            gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, tag, text->c_str(), nullptr);
    }
    // The search goes into nested bins too, so tag setters inside them are reached.
    GstIterator* setters = gst_bin_iterate_all_by_interface(GST_BIN(pipeline), GST_TYPE_TAG_SETTER);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(setters, &item) == GST_ITERATOR_OK) {
        gst_tag_setter_merge_tags(GST_TAG_SETTER(g_value_get_object(&item)), tags, GST_TAG_MERGE_REPLACE);
        // Resetting drops the reference to this element but keeps the value usable for the next
        // one.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(setters);
    gst_tag_list_unref(tags);
}

// The same bytes on every run: muxers that pick random serials and file ids take them from GLib's
// generator, seeded alike; those that write the time of writing get a fixed one.
void MakeDeterministic(GstElement* pipeline) {
    // Seeding again for each run keeps a file's bytes from depending on how many were made before
    // it in the same process.
    g_random_set_seed(20260101);
    GDateTime* when = g_date_time_new_utc(2026, 1, 1, 0, 0, 0);
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        GObject* element = G_OBJECT(g_value_get_object(&item));
        GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "creation-time");
        // The type is checked as well as the name, so a property that holds something other than a
        // GDateTime is left alone.
        if (property && property->value_type == G_TYPE_DATE_TIME)
            g_object_set(element, "creation-time", when, nullptr);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    g_date_time_unref(when);
}

} // namespace

bool GstWriter::Run(const std::string& description, const Extras& extras) {
    // Repeated calls do nothing once GStreamer is set up, so each entry point can make its own.
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    // The parser can return a partial pipeline along with an error; that counts as failure, and
    // both are released.
    if (error) {
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    if (extras.frames)
        PushFrames(pipeline, *extras.frames);
    SetTags(pipeline, extras);
    MakeDeterministic(pipeline);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // There is no time limit. Other messages, such as warnings and state changes, are dropped
    // while waiting.
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, GST_CLOCK_TIME_NONE, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    // A pipeline posts end of stream once all its sinks have reached it.
    bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // An element must be back in the NULL state before its last reference goes; this also makes
    // the file sink close its file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

std::vector<std::string> GstWriter::Missing(const std::vector<std::string>& elements) {
    gst_init(nullptr, nullptr);
    std::vector<std::string> missing;
    for (const std::string& name : elements) {
        // Only the factory's existence matters, so no element is created. Missing names keep the
        // order they were given in.
        GstElementFactory* factory = gst_element_factory_find(name.c_str());
        if (factory)
            gst_object_unref(factory);
        else
            missing.push_back(name);
    }
    return missing;
}

std::string GstWriter::PackageOf(const std::string& element) {
    static const std::map<std::string, std::string> packages = {
        {"appsrc", "gstreamer1.0-plugins-base"},       {"audiotestsrc", "gstreamer1.0-plugins-base"},
        {"audioconvert", "gstreamer1.0-plugins-base"}, {"videoconvert", "gstreamer1.0-plugins-base"},
        {"vorbisenc", "gstreamer1.0-plugins-base"},    {"oggmux", "gstreamer1.0-plugins-base"},
        {"taginject", "gstreamer1.0-plugins-good"},    {"flacenc", "gstreamer1.0-plugins-good"},
        {"wavenc", "gstreamer1.0-plugins-good"},       {"avimux", "gstreamer1.0-plugins-good"},
        {"matroskamux", "gstreamer1.0-plugins-good"},  {"mp4mux", "gstreamer1.0-plugins-good"},
        {"jpegenc", "gstreamer1.0-plugins-good"},      {"pngenc", "gstreamer1.0-plugins-good"},
        {"lamemp3enc", "gstreamer1.0-plugins-good"},   {"x264enc", "gstreamer1.0-plugins-ugly"},
        {"asfmux", "gstreamer1.0-plugins-bad"},        {"avenc_aac", "gstreamer1.0-libav"},
        {"avenc_wmav2", "gstreamer1.0-libav"},         {"avenc_mpeg4", "gstreamer1.0-libav"},
    };
    auto it = packages.find(element);
    return it == packages.end() ? std::string() : it->second;
}

} // namespace mediacorpus
