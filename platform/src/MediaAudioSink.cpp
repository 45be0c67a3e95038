/*
 * Turns a sink choice into one GStreamer element that the caller can plug in as an audio sink.
 * ALSA and the null sink are single elements, while the WAV sink is a bin that converts the sound
 * and passes each buffer to a shared recorder. The automatic choice takes ALSA when both a device
 * node and the plugin are there, and otherwise a paced null sink.
 */
#include "MediaAudioSink.h"

#include <gst/app/gstappsink.h>

#include <filesystem>
#include <memory>
#include <string>

#include "MediaWavRecorder.h"
#include "windebug.h"

namespace velmora {

namespace {

// The lookup returns a reference of its own, which is dropped at once since only the factory's
// presence matters.
bool HasFactory(const char* name) {
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

void LogSink(const std::string& text) {
    OutputDebugStringA(("media engine: " + text + "\r\n").c_str());
}

} // namespace

bool MediaAudioSink::HasAlsaPlayback() {
    std::error_code error;
    // With the error code passed, a missing or unreadable directory yields an empty range instead
    // of an exception, and so counts as no device.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        std::string name = entry.path().filename().string();
        // The last letter tells the direction: pcmC0D0p is a playback node, pcmC0D0c a capture
        // node.
        if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p')
            return true;
    }
    return false;
}

GstElement* MediaAudioSink::Make(const AudioSinkChoice& choice) {
    switch (choice.kind) {
    case AudioSinkChoice::Kind::Null:
        return MakeNull(false);
    case AudioSinkChoice::Kind::WavFile:
        return MakeWavFile(choice.wavPath);
    case AudioSinkChoice::Kind::Alsa:
        // An explicit ALSA choice fails when the plugin is absent instead of falling back to
        // silence, and no device node is looked for here.
        if (!HasFactory("alsasink")) {
            LogSink("no ALSA sink element (gstreamer1.0-alsa)");
            return nullptr;
        }
        return gst_element_factory_make("alsasink", nullptr);
    case AudioSinkChoice::Kind::Auto:
        break;
    }
    if (HasAlsaPlayback() && HasFactory("alsasink"))
        return gst_element_factory_make("alsasink", nullptr);
    // No device: the sound is dropped at the pace a device would take it.
    return MakeNull(true);
}

GstElement* MediaAudioSink::MakeNull(bool paced) {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    // With sync off the sink swallows buffers as fast as they arrive; with it on, each waits for
    // its time on the pipeline's clock.
    if (sink)
        g_object_set(sink, "sync", paced ? TRUE : FALSE, nullptr);
    return sink;
}

// Converted to the recorder's format and handed to it by an appsink that keeps the clock's pace.
GstElement* MediaAudioSink::MakeWavFile(const std::string& path) {
    std::shared_ptr<MediaWavRecorder> recorder = MediaWavRecorder::Of(path);
    if (!recorder) {
        LogSink("cannot write " + path);
        return nullptr;
    }
    GstElement* bin = gst_bin_new(nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!bin || !convert || !resample || !sink) {
        LogSink("no WAV file sink (audioconvert, audioresample, appsink)");
        // New elements carry a floating reference. Sinking it first makes it an owned one, so the
        // unref then frees the element. Some of the four may be null when a plugin is missing.
        for (GstElement* element : {bin, convert, resample, sink}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        return nullptr;
    }
    // These caps on the appsink make the two converters before it negotiate to the recorder's
    // rate, channel count and interleaved 16-bit samples, whatever the decoder puts out.
    GstCaps* caps = gst_caps_new_simple(
        "audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING, "interleaved", "rate",
        G_TYPE_INT, MediaWavRecorder::kRate, "channels", G_TYPE_INT, MediaWavRecorder::kChannels, nullptr);
    // An appsink emits no signals by default, so new-sample would not fire without emit-signals.
    g_object_set(sink, "caps", caps, "sync", TRUE, "emit-signals", TRUE, nullptr);
    gst_caps_unref(caps);
    // The handler owns a heap copy of the shared pointer, deleted when the connection goes. The
    // recorder therefore lives at least as long as the sink can call it. The callback runs on a
    // streaming thread, not on the one that built the bin.
    g_signal_connect_data(
        sink, "new-sample", G_CALLBACK(+[](GstElement* s, gpointer held) -> GstFlowReturn {
            GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(s));
            GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
            GstMapInfo map;
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                (*static_cast<std::shared_ptr<MediaWavRecorder>*>(held))->Append(map.data, map.size);
                gst_buffer_unmap(buffer, &map);
            }
            if (sample)
                gst_sample_unref(sample);
            // Reported even when no sample came or the buffer could not be mapped, so a lost
            // buffer does not stop playback.
            return GST_FLOW_OK;
        }),
        new std::shared_ptr<MediaWavRecorder>(recorder),
        +[](gpointer held, GClosure*) { delete static_cast<std::shared_ptr<MediaWavRecorder>*>(held); },
        GConnectFlags{});
    // The bin takes over the three elements here. They must share a parent before they are linked.
    gst_bin_add_many(GST_BIN(bin), convert, resample, sink, nullptr);
    gst_element_link_many(convert, resample, sink, nullptr);
    // A bin has no pads of its own, so the converter's input is exposed through a ghost pad named
    // "sink", where upstream links. The ghost pad keeps its own hold on the target, so the local
    // reference is dropped.
    GstPad* pad = gst_element_get_static_pad(convert, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    gst_object_unref(pad);
    return bin;
}

} // namespace velmora
