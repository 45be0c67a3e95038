/*
 * Connects waveform devices to ALSA PCM handles. The open functions negotiate the format first and
 * only then hand the handle to a sink or source, which owns it and closes it when destroyed. On
 * playback, 16-bit data is copied, resampled if the rate is not 1, scaled by the volume and
 * written; 8-bit data goes straight to the card. Reads and writes loop until the whole block is
 * done or ALSA cannot recover.
 */
#include "AlsaWave.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

class AlsaSink : public WaveSink {
public:
    AlsaSink(snd_pcm_t* pcm, const WAVEFORMATEX& format) : m_pcm(pcm), m_format(format) {}
    ~AlsaSink() override {
        // Drop discards what is still queued, so closing does not wait for the buffer to play out.
        snd_pcm_drop(m_pcm);
        snd_pcm_close(m_pcm);
    }
    bool Paced() const override { return true; }
    void SetVolume(DWORD volume) override { m_volume = volume; }
    void SetRate(double rate) override { m_rate = rate; }

    void Play(const BYTE* data, size_t size) override {
        // A channel count of 0 is taken as mono, which keeps the divisions below valid.
        const WORD channels = m_format.nChannels ? m_format.nChannels : 1;
        if (m_format.wBitsPerSample != 16) {
            Write(data, size / m_format.nBlockAlign);
            return;
        }
        // Only whole frames are taken: 10 bytes of stereo give 2 frames, and the last 2 bytes are
        // left out.
        const size_t frames = size / (2u * channels);
        std::vector<int16_t> samples(frames * channels);
        std::memcpy(samples.data(), data, samples.size() * 2);
        // Rate and volume are each loaded once per block, so a change made during Play applies
        // from a later load, not in the middle of a block's arithmetic.
        const double rate = m_rate.load();
        if (rate != 1.0)
            samples = AlsaWave::Resample(samples.data(), frames, channels, rate, &m_position);
        AlsaWave::ApplyVolume(samples.data(), samples.size(), channels, m_volume.load());
        // Resampling changes the length, so the frame count is taken from the vector and not from
        // frames.
        Write(samples.data(), samples.size() / channels);
    }

private:
    void Write(const void* data, size_t frames) {
        const auto* at = static_cast<const BYTE*>(data);
        while (frames > 0) {
            // ALSA may accept fewer frames than asked; the pointer then moves on by bytes and the
            // count by frames.
            snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, at, frames);
            if (n < 0) {
                // An underrun or a suspend is recovered and the same frames are tried again. Any
                // other error drops the rest of the block.
                if (snd_pcm_recover(m_pcm, static_cast<int>(n), 1) < 0)
                    return;
                continue;
            }
            at += static_cast<size_t>(n) * m_format.nBlockAlign;
            frames -= static_cast<size_t>(n);
        }
    }

    snd_pcm_t* m_pcm;
    WAVEFORMATEX m_format;
    std::atomic<DWORD> m_volume{0xFFFFFFFF};
    std::atomic<double> m_rate{1.0};
    // Read position carried from one resampled block to the next. It is not atomic, unlike volume
    // and rate, so Play calls must not overlap.
    double m_position = 0;
};

class AlsaSource : public WaveSource {
public:
    AlsaSource(snd_pcm_t* pcm, const WAVEFORMATEX& format) : m_pcm(pcm), m_format(format) {}
    ~AlsaSource() override {
        snd_pcm_drop(m_pcm);
        snd_pcm_close(m_pcm);
    }
    bool Paced() const override { return true; }

    void Record(BYTE* data, size_t size) override {
        size_t frames = size / m_format.nBlockAlign;
        BYTE* at = data;
        while (frames > 0) {
            snd_pcm_sframes_t n = snd_pcm_readi(m_pcm, at, frames);
            if (n < 0) {
                if (snd_pcm_recover(m_pcm, static_cast<int>(n), 1) < 0) {
                    // The part not recorded is zeroed, so the caller never gets old buffer
                    // contents.
                    std::memset(at, 0, data + size - at);
                    return;
                }
                continue;
            }
            at += static_cast<size_t>(n) * m_format.nBlockAlign;
            frames -= static_cast<size_t>(n);
        }
    }

private:
    snd_pcm_t* m_pcm;
    WAVEFORMATEX m_format;
};

} // namespace

snd_pcm_t* AlsaWave::Open(const std::string& name, bool capture, const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM || (format.wBitsPerSample != 8 && format.wBitsPerSample != 16))
        return nullptr;
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, name.c_str(), capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return nullptr;
    const snd_pcm_format_t sampleFormat =
        format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    // The 1 lets ALSA convert the sample rate in software when the card lacks it; the last
    // argument is the wanted latency in microseconds, here 100 ms.
    if (snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                           format.nSamplesPerSec, 1, 100000) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

std::unique_ptr<WaveSink> AlsaWave::OpenSink(const std::string& name, const WAVEFORMATEX& format) {
    snd_pcm_t* pcm = Open(name, false, format);
    return pcm ? std::make_unique<AlsaSink>(pcm, format) : nullptr;
}

std::unique_ptr<WaveSource> AlsaWave::OpenSource(const std::string& name, const WAVEFORMATEX& format) {
    snd_pcm_t* pcm = Open(name, true, format);
    return pcm ? std::make_unique<AlsaSource>(pcm, format) : nullptr;
}

bool AlsaWave::HasCard() {
    // Starting from -1 asks for the first card; the value stays -1 when there is none.
    int card = -1;
    return snd_card_next(&card) == 0 && card >= 0;
}

std::vector<int16_t> AlsaWave::Resample(const int16_t* samples, size_t frames, WORD channels, double rate,
                                        double* position) {
    std::vector<int16_t> out;
    if (frames == 0 || rate <= 0)
        return out;
    double at = *position;
    // With 4 frames, rate 1.5 and position 0, it reads at 0, 1.5 and 3, then stops at 4.5 and
    // carries 0.5 into the next block.
    for (; at < static_cast<double>(frames); at += rate) {
        const auto i = static_cast<size_t>(at);
        const double f = at - static_cast<double>(i);
        // The last frame has no successor in this block, so it is interpolated with itself.
        const size_t j = i + 1 < frames ? i + 1 : i;
        for (WORD c = 0; c < channels; ++c) {
            const double a = samples[i * channels + c], b = samples[j * channels + c];
            out.push_back(static_cast<int16_t>(std::lround(a + (b - a) * f)));
        }
    }
    *position = at - static_cast<double>(frames);
    return out;
}

void AlsaWave::ApplyVolume(int16_t* samples, size_t count, WORD channels, DWORD volume) {
    // Full volume on both sides leaves the samples untouched.
    if (volume == 0xFFFFFFFF)
        return;
    const DWORD left = volume & 0xFFFF, right = volume >> 16;
    for (size_t i = 0; i < count; ++i) {
        const DWORD level = (channels == 2 && i % 2 == 1) ? right : left;
        // The product fits in 32 bits even for -32768 at level 0xFFFF. A sample of 10000 at level
        // 0x4000 becomes 2500.
        samples[i] = static_cast<int16_t>(samples[i] * static_cast<int32_t>(level) / 0xFFFF);
    }
}

} // namespace velmora
