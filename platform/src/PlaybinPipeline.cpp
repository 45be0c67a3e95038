/*
 * Plays one file at a time through a GStreamer playbin. The constructor builds the element with
 * its two sinks and starts a watcher thread, Open brings a file to the paused state, and the
 * transport calls then change state, seek or query. Bus messages become events on the watcher
 * thread, while Pause and Close can also report from the caller's thread. Both sides share
 * m_lastState, an atomic that keeps a change from being told twice.
 */
#include "PlaybinPipeline.h"

#include "AudioSinkChoice.h"
#include "csrmedia.h"
#include "MediaAudioSink.h"
#include "windebug.h"

namespace velmora {

namespace {

// A pipeline in the null state drops what is posted on its bus: the watcher looks at its stop flag
// this often instead of waiting for a message to end it.
constexpr GstClockTime kWatchSliceNs = 50 * GST_MSECOND;
// playbin's flags: video, audio, software volume; subtitles are chosen but never drawn.
constexpr guint kPlayFlags = 0x1 | 0x2 | 0x10;

// playbin's properties of a stream kind: its count, its current one and its tags' signal.
struct KindNames {
    const char* count;
    const char* current;
    const char* tags;
};

// Null for a kind other than 0 or 1, which callers must rule out before using the names.
const KindNames* NamesOf(DWORD kind) {
    static const KindNames audio{"n-audio", "current-audio", "get-audio-tags"};
    static const KindNames text{"n-text", "current-text", "get-text-tags"};
    return kind == 0 ? &audio : kind == 1 ? &text : nullptr;
}

} // namespace

// A failure on the way leaves m_playbin null and no thread running, which is what Valid and the
// destructor test. The other methods, Open and Close included, use m_playbin without checking it.
PlaybinPipeline::PlaybinPipeline(EventSink sink) : m_sink(std::move(sink)) {
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        OutputDebugStringA("media engine: no playbin element (gstreamer1.0-plugins-base)\r\n");
        return;
    }
    GstElement* audioSink = MediaAudioSink::Make(AudioSinkChoice::FromEnvironment());
    if (!audioSink) {
        // A new element has only a floating reference. Sinking it makes it ours, so that the unref
        // really frees it.
        gst_object_unref(gst_object_ref_sink(playbin));
        return;
    }
    GstElement* videoSink = m_video.MakeSink();
    if (!videoSink) {
        OutputDebugStringA("media engine: no appsink element (gstreamer1.0-plugins-base)\r\n");
        gst_object_unref(gst_object_ref_sink(audioSink));
        gst_object_unref(gst_object_ref_sink(playbin));
        return;
    }
    g_object_set(playbin, "audio-sink", audioSink, "video-sink", videoSink, "flags", kPlayFlags, nullptr);
    m_playbin = GST_ELEMENT(gst_object_ref_sink(playbin));
    m_bus = gst_element_get_bus(m_playbin);
    // Started last, because the thread uses the bus and the playbin at once.
    m_watcher = std::thread([this] { WatchBus(); });
}

// Must not run on the watcher thread, for instance from inside the event sink, since a thread
// cannot join itself. The bus and playbin are released only after the join because the watcher
// still uses them until then.
PlaybinPipeline::~PlaybinPipeline() {
    if (!m_playbin)
        return;
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    m_stop = true;
    m_watcher.join();
    gst_object_unref(m_bus);
    gst_object_unref(m_playbin);
}

// Blocks the caller until the pipeline has paused or kOpenTimeoutMs has passed. Any earlier file
// is closed first, even if the new one then fails to open.
bool PlaybinPipeline::Open(HostFd file) {
    Close();
    m_file = std::move(file);
    GError* error = nullptr;
    // The held file itself, whatever its name points at by the time the pipeline opens it.
    gchar* uri = gst_filename_to_uri(HostFd::PathOf(m_file.Get()).c_str(), &error);
    if (!uri) {
        g_clear_error(&error);
        return false;
    }
    g_object_set(m_playbin, "uri", uri, nullptr);
    g_free(uri);
    if (gst_element_set_state(m_playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        Close();
        return false;
    }
    GstState state = GST_STATE_VOID_PENDING;
    // Going to paused usually finishes in the background, so the call above proves little. On a
    // timeout this returns ASYNC, which counts as a failure.
    GstStateChangeReturn ret = gst_element_get_state(m_playbin, &state, nullptr,
                                                     static_cast<GstClockTime>(kOpenTimeoutMs) * GST_MSECOND);
    if (ret == GST_STATE_CHANGE_FAILURE || ret == GST_STATE_CHANGE_ASYNC || state != GST_STATE_PAUSED) {
        Close();
        return false;
    }
    m_opened = true;
    return true;
}

void PlaybinPipeline::Close() {
    m_opened = false;
    // The pipeline reads through m_file, so it has to stop before the descriptor is let go.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    m_video.Clear();
    m_file = HostFd();
    // The bus drops messages in the null state, so the end of playing would otherwise go
    // unreported.
    ReportNotPlaying();
}

bool PlaybinPipeline::SetState(GstState state) {
    // True means the change was accepted, perhaps still under way. ReportPlaying follows when the
    // bus confirms that playing has begun.
    return m_opened && gst_element_set_state(m_playbin, state) != GST_STATE_CHANGE_FAILURE;
}

bool PlaybinPipeline::Play() {
    return SetState(GST_STATE_PLAYING);
}

// A pause after a seek finds the pipeline paused already, and the bus says nothing more: the end of
// playing is told here too.
bool PlaybinPipeline::Pause() {
    bool ok = SetState(GST_STATE_PAUSED);
    if (ok)
        ReportNotPlaying();
    return ok;
}

void PlaybinPipeline::ReportPlaying() {
    // The exchange returns the former state in one step, so if two threads get here together only
    // one calls the sink.
    if (m_lastState.exchange(CM_STATE_PLAYING) != CM_STATE_PLAYING)
        m_sink(CM_EVENT_STATE_CHANGED, CM_STATE_PLAYING);
}

void PlaybinPipeline::ReportNotPlaying() {
    DWORD playing = CM_STATE_PLAYING;
    // Succeeds only from the playing state, so closing a pipeline that has not played yet reports
    // nothing.
    if (m_lastState.compare_exchange_strong(playing, CM_STATE_NOT_PLAYING))
        m_sink(CM_EVENT_STATE_CHANGED, CM_STATE_NOT_PLAYING);
}

LONG PlaybinPipeline::ToMs(gint64 ns) {
    return ns < 0 ? CM_NO_TIME : static_cast<LONG>(ns / GST_MSECOND);
}

LONG PlaybinPipeline::Duration() const {
    gint64 ns = -1;
    if (!m_opened || !gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &ns))
        return CM_NO_TIME;
    return ToMs(ns);
}

LONG PlaybinPipeline::Position() const {
    gint64 ns = -1;
    if (!m_opened || !gst_element_query_position(m_playbin, GST_FORMAT_TIME, &ns))
        return CM_NO_TIME;
    return ToMs(ns);
}

bool PlaybinPipeline::Seek(LONG ms) {
    if (!m_opened || ms < 0)
        return false;
    // The flush drops data already queued so the jump takes effect at once; accurate asks for the
    // exact position rather than a nearby keyframe.
    auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    return gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, flags, static_cast<gint64>(ms) * GST_MSECOND);
}

void PlaybinPipeline::SetVolume(double volume) {
    g_object_set(m_playbin, "volume", volume, nullptr);
}

int PlaybinPipeline::StreamCount(DWORD kind) const {
    const KindNames* names = NamesOf(kind);
    gint count = 0;
    if (names && m_opened)
        g_object_get(m_playbin, names->count, &count, nullptr);
    return count;
}

int PlaybinPipeline::Selected(DWORD kind) const {
    const KindNames* names = NamesOf(kind);
    gint current = -1;
    if (names && m_opened)
        g_object_get(m_playbin, names->current, &current, nullptr);
    return current;
}

bool PlaybinPipeline::Select(DWORD kind, int index) {
    // StreamCount is 0 for an unknown kind or when nothing is open, so such calls end here, before
    // NamesOf could give null below.
    if (index < 0 || index >= StreamCount(kind))
        return false;
    g_object_set(m_playbin, NamesOf(kind)->current, index, nullptr);
    return true;
}

std::string PlaybinPipeline::Language(DWORD kind, int index) const {
    if (index < 0 || index >= StreamCount(kind))
        return {};
    GstTagList* tags = nullptr;
    // The signal hands over a tag list of our own, or null when the stream has none. The list and
    // the string read from it must both be released.
    g_signal_emit_by_name(m_playbin, NamesOf(kind)->tags, index, &tags);
    std::string language;
    gchar* code = nullptr;
    if (tags && gst_tag_list_get_string(tags, GST_TAG_LANGUAGE_CODE, &code)) {
        language = code;
        g_free(code);
    }
    if (tags)
        gst_tag_list_unref(tags);
    return language;
}

void PlaybinPipeline::WatchBus() {
    while (!m_stop) {
        // Null after a slice without messages, which leads back to the stop flag. A message that
        // does arrive is ours to unref.
        GstMessage* message = gst_bus_timed_pop(m_bus, kWatchSliceNs);
        if (!message)
            continue;
        OnBusMessage(message);
        gst_message_unref(message);
    }
}

void PlaybinPipeline::OnBusMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        // Reports completion alone: m_lastState stays at playing until a later pause, close or
        // state message changes it.
        m_sink(CM_EVENT_COMPLETE, 0);
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        OutputDebugStringA(
            ("media engine: " + std::string(error ? error->message : "playback failed") + "\r\n").c_str());
        g_clear_error(&error);
        m_sink(CM_EVENT_ERROR, 0);
        break;
    }
    case GST_MESSAGE_STATE_CHANGED: {
        // The elements inside playbin post their own state changes on this bus too; only the whole
        // pipeline's count.
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(m_playbin))
            break;
        GstState oldState = GST_STATE_VOID_PENDING, newState = GST_STATE_VOID_PENDING;
        gst_message_parse_state_changed(message, &oldState, &newState, nullptr);
        // A seek while playing loses the state for a moment (reported as paused to paused) and the
        // pipeline plays on once it has the new position: no pause to report.
        if (oldState == newState)
            break;
        if (newState == GST_STATE_PLAYING)
            ReportPlaying();
        else if (oldState == GST_STATE_PLAYING)
            ReportNotPlaying();
        break;
    }
    default:
        break;
    }
}

} // namespace velmora
