#include "MediaAudioSink.h"

#include <filesystem>
#include <string>

#include "windebug.h"

namespace velmora {

namespace {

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
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        std::string name = entry.path().filename().string();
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
    if (sink)
        g_object_set(sink, "sync", paced ? TRUE : FALSE, nullptr);
    return sink;
}

GstElement* MediaAudioSink::MakeWavFile(const std::string& path) {
    GstElement* bin = gst_bin_new(nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* encoder = gst_element_factory_make("wavenc", nullptr);
    GstElement* file = gst_element_factory_make("filesink", nullptr);
    if (!bin || !convert || !encoder || !file) {
        LogSink("no WAV file sink (audioconvert, wavenc, filesink)");
        for (GstElement* element : {bin, convert, encoder, file}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        return nullptr;
    }
    g_object_set(file, "location", path.c_str(), "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(bin), convert, encoder, file, nullptr);
    gst_element_link_many(convert, encoder, file, nullptr);
    GstPad* pad = gst_element_get_static_pad(convert, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    gst_object_unref(pad);
    return bin;
}

} // namespace velmora
