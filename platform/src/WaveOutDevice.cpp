/*
 * Plays queued buffers on a driver thread and returns each one when it ends. Calls change the
 * queue, pause state, volume and rate under the device's lock; changes that affect timing also
 * wake the thread. For a sink that is not paced, a buffer goes to Play only when its time on the
 * program clock has run out. A process-wide list of the open devices lets AllSettled ask whether
 * any of them still has work due at the present clock time.
 */
#include "WaveOutDevice.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "velmora/Clock.h"

namespace velmora {

namespace {

struct OpenDevices {
    std::mutex mutex;
    std::set<WaveOutDevice*> devices;
};

OpenDevices& Open() {
    static auto* open = new OpenDevices;
    return *open;
}

} // namespace

WaveOutDevice::WaveOutDevice(std::unique_ptr<WaveSink> sink, const WAVEFORMATEX& format, Notify notify)
    : m_sink(std::move(sink)), m_format(format), m_completions(WOM_DONE, std::move(notify)) {
    m_wakeListener = Clock::AddWakeListener([sync = m_sync] {
        { std::lock_guard<std::mutex> lock(sync->mutex); }
        sync->cv.notify_all();
    });
    m_thread = std::thread([this] { Run(); });
    std::lock_guard<std::mutex> lock(Open().mutex);
    // Joins the list last, once the device is fully built and AllSettled may lock it.
    Open().devices.insert(this);
}

WaveOutDevice::~WaveOutDevice() {
    {
        std::lock_guard<std::mutex> lock(Open().mutex);
        // Leaves the list first, so AllSettled cannot reach a device that is ending.
        Open().devices.erase(this);
    }
    {
        std::lock_guard<std::mutex> lock(m_sync->mutex);
        m_closing = true;
        Changed();
    }
    // Buffers still queued are dropped without a callback; the wave API avoids this by asking
    // Close first.
    m_thread.join();
    Clock::RemoveWakeListener(m_wakeListener);
}

MMRESULT WaveOutDevice::Write(WAVEHDR* header) {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    // A buffer written to an idle device starts now; one written behind others starts when they end.
    const double now = static_cast<double>(Clock::NowMs());
    if (m_queue.empty() && !m_paused && m_lastEndMs < now)
        m_lastEndMs = now;
    m_queue.push_back({header, -1});
    Changed();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::Pause() {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    if (!m_paused) {
        m_paused = true;
        m_pausedAtMs = static_cast<double>(Clock::NowMs());
        m_sink->Note("pause");
        Changed();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::Restart() {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    if (m_paused) {
        // The time spent paused is added to the schedule. A 100 ms buffer started at 1000, paused
        // at 1040 and restarted at 1300 moves its start to 1260 and ends at 1360, so its last 60
        // ms are still to come.
        const double held = static_cast<double>(Clock::NowMs()) - m_pausedAtMs;
        m_paused = false;
        m_lastEndMs += held;
        if (!m_queue.empty() && m_queue.front().startMs >= 0)
            m_queue.front().startMs += held;
        m_sink->Note("restart");
        Changed();
    }
    return MMSYSERR_NOERROR;
}

// Also ends a pause, and forgets the old schedule so that the next buffer starts at the time it is
// written.
MMRESULT WaveOutDevice::Reset() {
    std::unique_lock<std::mutex> lock(m_sync->mutex);
    for (Pending& p : m_queue)
        m_completions.Add(p.header);
    m_queue.clear();
    m_paused = false;
    m_lastEndMs = 0;
    m_sink->Note("reset");
    Changed();
    // Called from the callback, this returns the buffers in place; from another thread it waits
    // until the driver thread is out of the sink and the callbacks.
    m_completions.Flush(lock, m_sync->cv, m_thread.get_id());
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::Close() {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    return m_queue.empty() && !m_completions.Waiting() ? MMSYSERR_NOERROR : WAVERR_STILLPLAYING;
}

void WaveOutDevice::SetVolume(DWORD volume) {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    m_volume = volume;
    char line[32];
    std::snprintf(line, sizeof line, "volume 0x%08X", volume);
    m_sink->Note(line);
    m_sink->SetVolume(volume);
}

DWORD WaveOutDevice::Volume() const {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    return m_volume;
}

// The change wakes the driver thread, since the due time it is waiting for was worked out with the
// old rate.
void WaveOutDevice::SetRate(DWORD rate) {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    m_rate = rate;
    const double value = rate / 65536.0;
    char line[32];
    std::snprintf(line, sizeof line, "rate %.6f", value);
    m_sink->Note(line);
    m_sink->SetRate(value);
    Changed();
}

DWORD WaveOutDevice::Rate() const {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    return m_rate;
}

// True when the driver thread has nothing left to do until the clock moves or a call comes in. A
// buffer already due but not yet played makes it false.
bool WaveOutDevice::Settled() {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    if (!m_completions.Idle())
        return false;
    if (m_queue.empty() || m_paused || m_sink->Paced())
        return true;
    return DueMs(m_queue.front()) > static_cast<double>(Clock::NowMs());
}

bool WaveOutDevice::AllSettled() {
    // Takes the list's mutex and then each device's. Code that holds a device's lock must not take
    // the list's, or the two could deadlock.
    std::lock_guard<std::mutex> lock(Open().mutex);
    for (WaveOutDevice* device : Open().devices)
        if (!device->Settled())
            return false;
    return true;
}

// Fixes the buffer's start on first use, then measures its whole length at the present rate. 17640
// bytes at 176400 bytes per second last 100 ms at 0x10000 and 200 ms at 0x8000; a change midway
// rescales the part already played too. The rate must not be zero.
double WaveOutDevice::DueMs(Pending& pending) const {
    if (pending.startMs < 0)
        pending.startMs = m_lastEndMs;
    const double bytesPerMs = m_format.nAvgBytesPerSec * (m_rate / 65536.0) / 1000.0;
    return pending.startMs + pending.header->dwBufferLength / bytesPerMs;
}

void WaveOutDevice::Run() {
    std::unique_lock<std::mutex> lock(m_sync->mutex);
    while (!m_closing) {
        // The callbacks run unlocked: a close may come while they do, so every wait below looks for it.
        m_completions.Deliver(lock, m_sync->cv);
        if (m_queue.empty() || m_paused) {
            const uint64_t seen = m_changes;
            m_sync->cv.wait(lock, [&] { return m_closing || m_changes != seen; });
            continue;
        }
        Pending& head = m_queue.front();
        const double due = DueMs(head);
        if (!m_sink->Paced()) {
            const auto dueMs = static_cast<uint64_t>(std::ceil(due));
            if (Clock::NowMs() < dueMs) {
                const uint64_t seen = m_changes;
                // After any change the loop starts over, because a pause, reset or new rate may
                // have altered the front buffer or its due time.
                Clock::WaitUntil(lock, m_sync->cv, dueMs, [&] { return m_closing || m_changes != seen; });
                continue;
            }
        }
        // Copied out because a reset may clear the queue while the lock is released, which would
        // leave head dangling.
        WAVEHDR* header = head.header;
        m_completions.SetBusy(true);
        lock.unlock();
        m_sink->Play(reinterpret_cast<const BYTE*>(header->lpData), header->dwBufferLength);
        lock.lock();
        m_completions.SetBusy(false);
        // A reset while it played has returned it already.
        if (!m_queue.empty() && m_queue.front().header == header) {
            m_queue.pop_front();
            // The next buffer starts at this one's due time, even if the thread woke late.
            m_lastEndMs = due;
            m_completions.Add(header);
        }
    }
    // The loop may end just after a buffer was finished; it is returned here before the thread
    // ends.
    m_completions.Deliver(lock, m_sync->cv);
}

} // namespace velmora
