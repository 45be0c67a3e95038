// A sound card's PCM behind a waveform device: playback and capture block for the sound's own time.
// Volume and playback rate are applied to 16-bit samples here (the rate by linear interpolation), as
// the unit's wave driver does in its mixer.
#pragma once

#include <string>
#include <vector>

#include "velmora/WaveDevices.h"

typedef struct _snd_pcm snd_pcm_t;

namespace velmora {

class AlsaWave {
public:
    // Null when the PCM cannot be opened with the format.
    static std::unique_ptr<WaveSink> OpenSink(const std::string& name, const WAVEFORMATEX& format);
    static std::unique_ptr<WaveSource> OpenSource(const std::string& name, const WAVEFORMATEX& format);
    // A sound card is there to play on.
    static bool HasCard();

    // Frames of interleaved 16-bit samples played at rate: every rate-th input frame, interpolated.
    // *position carries the fractional read position between calls.
    static std::vector<int16_t> Resample(const int16_t* samples, size_t frames, WORD channels, double rate,
                                         double* position);
    // Scales 16-bit stereo (or mono, by the left volume) samples by the volume's words.
    static void ApplyVolume(int16_t* samples, size_t count, WORD channels, DWORD volume);

    static snd_pcm_t* Open(const std::string& name, bool capture, const WAVEFORMATEX& format);
};

} // namespace velmora
