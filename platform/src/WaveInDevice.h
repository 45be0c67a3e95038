// One open waveform input: the buffers added to it are filled in order from its source once it is
// started, on a driver thread of its own that returns each one (WIM_DATA) when it is full. A source
// that is not a sound card is paced by the program clock: a buffer fills in its length's time.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "velmora/WaveDevices.h"

namespace velmora {

class WaveInDevice {
public:
    using Notify = std::function<void(UINT message, WAVEHDR* header)>;

    WaveInDevice(std::unique_ptr<WaveSource> source, const WAVEFORMATEX& format, Notify notify);
    ~WaveInDevice();

    MMRESULT AddBuffer(WAVEHDR* header);
    MMRESULT Start();
    MMRESULT Stop();
    MMRESULT Reset();
    MMRESULT Close();

private:
    struct Pending {
        WAVEHDR* header;
        double startMs; // < 0 until recording into it began
    };

    void Run();
    void Deliver(std::unique_lock<std::mutex>& lock);
    void Changed() {
        ++m_changes;
        m_cv.notify_all();
    }

    std::unique_ptr<WaveSource> m_source;
    WAVEFORMATEX m_format;
    Notify m_notify;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Pending> m_queue;
    std::deque<WAVEHDR*> m_done;
    bool m_delivering = false, m_started = false, m_closing = false;
    uint64_t m_changes = 0;
    double m_lastEndMs = 0;
    int m_wakeListener;
    std::thread m_thread;
};

} // namespace velmora
