/*
 * Records into queued buffers on a driver thread and returns each one when its time is up. The
 * public calls only change the queue and flags under the lock and wake the thread, which works out
 * when the front buffer is due, waits, records with the lock released and passes the header to the
 * completions. Each buffer starts where the one before it ended, so recorded time has no gaps
 * while buffers last.
 */
#include "WaveInDevice.h"

#include <cmath>

#include "velmora/Clock.h"

namespace velmora {

WaveInDevice::WaveInDevice(std::unique_ptr<WaveSource> source, const WAVEFORMATEX& format, Notify notify)
    : m_source(std::move(source)), m_format(format), m_completions(WIM_DATA, std::move(notify)) {
    // The lock is taken and dropped before the notify so that a driver thread between its check
    // and its sleep cannot miss the clock's change. The listener captures m_sync and not the
    // device.
    m_wakeListener = Clock::AddWakeListener([sync = m_sync] {
        { std::lock_guard<std::mutex> lock(sync->mutex); }
        sync->cv.notify_all();
    });
    // Started last, when the members Run uses are set up.
    m_thread = std::thread([this] { Run(); });
}

WaveInDevice::~WaveInDevice() {
    {
        std::lock_guard<std::mutex> lock(m_sync->mutex);
        m_closing = true;
        Changed();
    }
    m_thread.join();
    Clock::RemoveWakeListener(m_wakeListener);
}

MMRESULT WaveInDevice::AddBuffer(WAVEHDR* header) {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    header->dwBytesRecorded = 0;
    // Recording that ran dry of buffers goes on from when one came back.
    const double now = static_cast<double>(Clock::NowMs());
    if (m_queue.empty() && m_started && m_lastEndMs < now)
        m_lastEndMs = now;
    m_queue.push_back({header, -1});
    Changed();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::Start() {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    if (!m_started) {
        m_started = true;
        m_lastEndMs = static_cast<double>(Clock::NowMs());
        Changed();
    }
    return MMSYSERR_NOERROR;
}

// Buffers stay queued. The front one forgets its start, so after the next Start it takes its full
// length again.
MMRESULT WaveInDevice::Stop() {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    m_started = false;
    if (!m_queue.empty())
        m_queue.front().startMs = -1;
    Changed();
    return MMSYSERR_NOERROR;
}

// Returns the queued buffers unfilled, with dwBytesRecorded still 0, and waits until the callbacks
// have had them.
MMRESULT WaveInDevice::Reset() {
    std::unique_lock<std::mutex> lock(m_sync->mutex);
    for (Pending& p : m_queue)
        m_completions.Add(p.header);
    m_queue.clear();
    m_started = false;
    Changed();
    m_completions.Flush(lock, m_sync->cv, m_thread.get_id());
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::Close() {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    return m_queue.empty() && !m_completions.Waiting() ? MMSYSERR_NOERROR : WAVERR_STILLPLAYING;
}

void WaveInDevice::Run() {
    std::unique_lock<std::mutex> lock(m_sync->mutex);
    while (!m_closing) {
        // The callbacks run unlocked: a close may come while they do, so every wait below looks for it.
        m_completions.Deliver(lock, m_sync->cv);
        if (m_queue.empty() || !m_started) {
            // The counter is read under the lock, so a change made after this point ends the wait,
            // whichever call made it.
            const uint64_t seen = m_changes;
            m_sync->cv.wait(lock, [&] { return m_closing || m_changes != seen; });
            continue;
        }
        Pending& head = m_queue.front();
        if (head.startMs < 0)
            head.startMs = m_lastEndMs;
        // 3200 bytes at 32000 bytes per second are due 100 ms after the start.
        const double due = head.startMs + head.header->dwBufferLength * 1000.0 / m_format.nAvgBytesPerSec;
        if (!m_source->Paced()) {
            // Rounded up so that a buffer is not returned before its time: 100.5 becomes 101.
            const auto dueMs = static_cast<uint64_t>(std::ceil(due));
            if (Clock::NowMs() < dueMs) {
                const uint64_t seen = m_changes;
                Clock::WaitUntil(lock, m_sync->cv, dueMs, [&] { return m_closing || m_changes != seen; });
                continue;
            }
        }
        WAVEHDR* header = head.header;
        m_completions.SetBusy(true);
        lock.unlock();
        m_source->Record(reinterpret_cast<BYTE*>(header->lpData), header->dwBufferLength);
        lock.lock();
        m_completions.SetBusy(false);
        // A reset during Record has already passed this header to the completions, so it must not
        // be added twice.
        if (!m_queue.empty() && m_queue.front().header == header) {
            m_queue.pop_front();
            header->dwBytesRecorded = header->dwBufferLength;
            // The due time, not the present, so lateness does not add up from buffer to buffer.
            m_lastEndMs = due;
            m_completions.Add(header);
        }
    }
    m_completions.Deliver(lock, m_sync->cv);
}

} // namespace velmora
