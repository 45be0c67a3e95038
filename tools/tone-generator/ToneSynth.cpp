/*
 * Builds short signals as 16-bit samples: sine tones from Tone, faded at both ends, strung
 * together with silences. The helpers append to the caller's vector, so the order of the calls is
 * the order of playing. Lengths in milliseconds become sample counts by whole division, dropping
 * any fraction.
 */
#include "ToneSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kFadeMs = 10;

void AppendChord(std::vector<int16_t>* samples, int sampleRate, int ms) {
    std::vector<int16_t> low = ToneSynth::Tone(sampleRate, 784.0, ms, 0.35);
    std::vector<int16_t> high = ToneSynth::Tone(sampleRate, 1046.5, ms, 0.35);
    // The two notes are added sample by sample, so their amplitudes together must stay below 1:
    // 0.35 twice peaks near 22937, within the 16-bit limit of 32767.
    for (size_t i = 0; i < low.size(); ++i)
        samples->push_back(static_cast<int16_t>(low[i] + high[i]));
}

} // namespace

std::vector<int16_t> ToneSynth::Tone(int sampleRate, double hz, int ms, double amplitude) {
    size_t count = static_cast<size_t>(sampleRate) * ms / 1000;
    // Half the tone is the most a fade may take, so the two never overlap. At 8000 Hz a 400 ms
    // tone has 3200 samples and fades over 80.
    size_t fade = std::min(count / 2, static_cast<size_t>(sampleRate) * kFadeMs / 1000);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        double gain = amplitude;
        // The first and the last sample get a gain of 0, so a tone meets silence without a click.
        // A tone too short for a fade skips both branches and so the division by zero.
        if (fade > 0 && i < fade)
            gain *= static_cast<double>(i) / fade;
        else if (fade > 0 && count - i <= fade)
            gain *= static_cast<double>(count - i - 1) / fade;
        double wave = std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate);
        samples[i] = static_cast<int16_t>(std::lround(wave * gain * 32767.0));
    }
    return samples;
}

void ToneSynth::AppendSilence(std::vector<int16_t>* samples, int sampleRate, int ms) {
    samples->insert(samples->end(), static_cast<size_t>(sampleRate) * ms / 1000, 0);
}

// The closing second of silence belongs to the pattern: played in a loop, it parts one double ring
// from the next. The whole lasts 2000 ms.
std::vector<int16_t> ToneSynth::RingPattern(int sampleRate) {
    std::vector<int16_t> samples;
    AppendChord(&samples, sampleRate, 400);
    AppendSilence(&samples, sampleRate, 200);
    AppendChord(&samples, sampleRate, 400);
    AppendSilence(&samples, sampleRate, 1000);
    return samples;
}

namespace {

void AppendTone(std::vector<int16_t>* samples, int sampleRate, double hz, int ms) {
    std::vector<int16_t> tone = ToneSynth::Tone(sampleRate, hz, ms, 0.5);
    samples->insert(samples->end(), tone.begin(), tone.end());
}

} // namespace

std::vector<int16_t> ToneSynth::GuidanceVoice(int sampleRate) {
    std::vector<int16_t> samples;
    for (double hz : {523.25, 659.25, 783.99}) {
        AppendTone(&samples, sampleRate, hz, 250);
        AppendSilence(&samples, sampleRate, 50);
    }
    return samples;
}

std::vector<int16_t> ToneSynth::PromptDucking(int sampleRate) {
    std::vector<int16_t> samples;
    AppendTone(&samples, sampleRate, 1318.5, 150);
    AppendSilence(&samples, sampleRate, 100);
    AppendTone(&samples, sampleRate, 1318.5, 150);
    return samples;
}

std::vector<int16_t> ToneSynth::PromptNoDucking(int sampleRate) {
    std::vector<int16_t> samples;
    AppendTone(&samples, sampleRate, 659.25, 600);
    return samples;
}
