// The PCM format every player device is opened with.
#pragma once

#include "windows.h"

// The sizes follow from the arguments: 8000 Hz, 16 bits and 1 channel give 2 bytes per block and
// 16000 bytes per second.
inline WAVEFORMATEX PlayerFormat(int sampleRate, int bits, int channels) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(channels);
    f.nSamplesPerSec = static_cast<DWORD>(sampleRate);
    f.nAvgBytesPerSec = static_cast<DWORD>(sampleRate * bits * channels / 8);
    f.nBlockAlign = static_cast<WORD>(bits * channels / 8);
    f.wBitsPerSample = static_cast<WORD>(bits);
    f.cbSize = 0;
    return f;
}
