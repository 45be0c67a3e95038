/*
 * Carries the iPod's audio state through a small file and turns it into a paced wave input. One
 * side calls WriteState at a change; the other registers an input whose state source may be
 * ReadState or something in memory. Every source opened on that input asks for the state at each
 * buffer, fills the buffer with pattern or silence, then waits until the iPod's clock would have
 * played it.
 */
#include "sim/ipod/IpodUsbAudio.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>

#include "sim/frame/SimPaths.h"
#include "velmora/Clock.h"
#include "velmora/PrivateFolder.h"
#include "velmora/WaveDevices.h"

namespace velmora::sim {

namespace {

constexpr uint32_t kFrameBytes = 4;

// Paced by the iPod's clock: each buffer is done once the iPod's clock has played its frames.
class IpodAudioSource : public WaveSource {
public:
    IpodAudioSource(IpodUsbAudio::StateSource state, uint32_t rate)
        : m_state(std::move(state)), m_rate(rate), m_startMs(Clock::NowMs()) {}
    bool Paced() const override { return true; }
    void Record(BYTE* data, size_t size) override {
        const IpodAudioState s = m_state();
        const uint64_t frames = size / kFrameBytes;
        if (s.playing)
            WavePattern::Fill(data, size, 2, &m_pattern);
        else
            std::memset(data, 0, size);
        // A clock of zero or less would break the division below, so it counts as normal speed.
        const double clock = s.clock > 0 ? s.clock : 1.0;
        // 17640 bytes are 4410 frames: 100 ms at 44100 and clock 1.0, about 99 ms at clock 1.01.
        // The sum is kept as a double so that fractions of a millisecond are not lost from buffer
        // to buffer.
        m_recordedMs += static_cast<double>(frames) * 1000.0 / (m_rate * clock);
        std::unique_lock<std::mutex> lock(m_mutex);
        // The deadline counts from the start, not from the last buffer, so a late buffer does not
        // delay those after it. The condition never holds; only the time ends the wait.
        Clock::WaitUntil(lock, m_cv, m_startMs + static_cast<uint64_t>(m_recordedMs), [] { return false; });
    }

private:
    IpodUsbAudio::StateSource m_state;
    uint32_t m_rate;
    uint64_t m_startMs;
    double m_recordedMs = 0;
    uint64_t m_pattern = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

} // namespace

std::string IpodUsbAudio::StatePath(const std::string& root) {
    return SimPaths::Dir(root) + "/ipod-audio";
}

void IpodUsbAudio::WriteState(const std::string& root, const IpodAudioState& state) {
    const std::string path = StatePath(root);
    {
        // Written beside the real file and renamed over it, so a reader finds the old line or the
        // new one, not half of one. The inner block closes the stream, and so flushes it, before
        // the rename.
        std::ofstream out(path + ".new", std::ios::trunc);
        out << (state.playing ? "playing " : "stopped ") << state.rate << " " << state.clock << "\n";
    }
    PrivateFolder::Restrict(path + ".new");
    std::rename((path + ".new").c_str(), path.c_str());
}

IpodAudioState IpodUsbAudio::ReadState(const std::string& root) {
    IpodAudioState state;
    std::ifstream in(StatePath(root));
    std::string word;
    // With no file, or a line that lacks a field, playing stays false and the input is silent.
    if (in >> word >> state.rate >> state.clock)
        state.playing = word == "playing";
    return state;
}

void IpodUsbAudio::Register(StateSource state, UINT device) {
    WaveDevices::RegisterInput(device, [state](const WAVEFORMATEX& format) {
        return std::make_unique<IpodAudioSource>(state,
                                                 format.nSamplesPerSec ? format.nSamplesPerSec : 44100);
    });
}

void IpodUsbAudio::Unregister(UINT device) {
    WaveDevices::Unregister(false, device);
}

} // namespace velmora::sim
