// One playbin with the thread that reads its bus: end of stream, errors and the pipeline's playing
// state reach the event sink on that thread.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "HostFd.h"
#include "MediaVideoOutput.h"
#include "wintypes.h"

namespace velmora {

class PlaybinPipeline {
public:
    // id and value as in a MediaEventRecord.
    using EventSink = std::function<void(DWORD id, DWORD value)>;

    explicit PlaybinPipeline(EventSink sink);
    ~PlaybinPipeline();
    PlaybinPipeline(const PlaybinPipeline&) = delete;
    PlaybinPipeline& operator=(const PlaybinPipeline&) = delete;

    // False when playbin or the audio sink could not be made.
    bool Valid() const { return m_playbin != nullptr; }
    // Loads the file (held open until the next open or close, and read by the pipeline through it) and
    // waits until it is paused at its start.
    bool Open(HostFd file);
    void Close();
    bool Play();
    bool Pause();
    // Milliseconds, or -1 when not known.
    LONG Duration() const;
    LONG Position() const;
    bool Seek(LONG ms);
    // 0.0 silent .. 1.0 full.
    void SetVolume(double volume);
    MediaVideoOutput& Video() { return m_video; }
    bool Opened() const { return m_opened; }
    bool Playing() const { return m_lastState == 4; }
    // Streams of a kind (0 audio, 1 subtitles): how many, which plays (-1 none), choose one, the
    // language its tags give (empty when none).
    int StreamCount(DWORD kind) const;
    int Selected(DWORD kind) const;
    bool Select(DWORD kind, int index);
    std::string Language(DWORD kind, int index) const;

    // How long Open waits for the file to be ready.
    static constexpr int kOpenTimeoutMs = 10000;

private:
    void WatchBus();
    void OnBusMessage(GstMessage* message);
    bool SetState(GstState state);
    // Each change once, on whichever thread sees it first.
    void ReportPlaying();
    void ReportNotPlaying();
    static LONG ToMs(gint64 ns);

    EventSink m_sink;
    MediaVideoOutput m_video; // before the pipeline that renders into it
    GstElement* m_playbin = nullptr;
    GstBus* m_bus = nullptr;
    std::thread m_watcher;
    std::atomic<bool> m_stop{false};
    std::atomic<DWORD> m_lastState{0}; // the state last reported; 0 before the first play
    bool m_opened = false;
    HostFd m_file;
};

} // namespace velmora
