// One open waveform output: the buffers written to it play in order through its sink, on a driver
// thread of its own that returns each one (WOM_DONE) when it has played. A sink that is not a sound
// card is paced by the program clock: a buffer ends its length's time at the current rate after it
// started, and it starts when the one before ended or when it was written, whichever is later.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "velmora/WaveDevices.h"

namespace velmora {

class WaveOutDevice {
public:
    using Notify = std::function<void(UINT message, WAVEHDR* header)>;

    WaveOutDevice(std::unique_ptr<WaveSink> sink, const WAVEFORMATEX& format, Notify notify);
    ~WaveOutDevice();

    MMRESULT Write(WAVEHDR* header);
    MMRESULT Pause();
    MMRESULT Restart();
    MMRESULT Reset();
    // WAVERR_STILLPLAYING while buffers are queued.
    MMRESULT Close();
    void SetVolume(DWORD volume);
    DWORD Volume() const;
    void SetRate(DWORD rate);
    DWORD Rate() const;

private:
    struct Pending {
        WAVEHDR* header;
        double startMs; // < 0 until it starts
    };

    void Run();
    double DueMs(Pending& pending) const;
    void Deliver(std::unique_lock<std::mutex>& lock);
    void Changed() {
        ++m_changes;
        m_cv.notify_all();
    }

    std::unique_ptr<WaveSink> m_sink;
    WAVEFORMATEX m_format;
    Notify m_notify;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Pending> m_queue;
    std::deque<WAVEHDR*> m_done; // played or reset, to be returned by the driver thread
    bool m_delivering = false, m_paused = false, m_closing = false;
    uint64_t m_changes = 0;
    double m_lastEndMs = 0, m_pausedAtMs = 0;
    DWORD m_volume = 0xFFFFFFFF, m_rate = 0x10000;
    int m_wakeListener;
    std::thread m_thread;
};

} // namespace velmora
