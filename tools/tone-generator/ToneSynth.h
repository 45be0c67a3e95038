// Mono 16-bit tones: the ring tone's pattern and plain tones for tests.
#pragma once

#include <cstdint>
#include <vector>

class ToneSynth {
public:
    static constexpr int kRingSampleRate = 16000;

    // Two bursts of a two-tone chord, 400 ms each with 200 ms between, then 1 s of quiet: 2 s in all,
    // made to loop.
    static std::vector<int16_t> RingPattern(int sampleRate);
    // The guidance-voice test's sounds: a "voice" of three rising notes; the prompt that lets other
    // audio duck, two short high beeps; the prompt that does not, one long lower tone.
    static std::vector<int16_t> GuidanceVoice(int sampleRate);
    static std::vector<int16_t> PromptDucking(int sampleRate);
    static std::vector<int16_t> PromptNoDucking(int sampleRate);
    // A sine of hz for ms at amplitude (0..1 of full scale), faded in and out over 10 ms.
    static std::vector<int16_t> Tone(int sampleRate, double hz, int ms, double amplitude);
    static void AppendSilence(std::vector<int16_t>* samples, int sampleRate, int ms);
};
