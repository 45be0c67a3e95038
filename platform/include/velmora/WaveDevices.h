// What stands behind each waveform device number. A setting names it: "alsa:PCM" (a sound card's
// PCM), "file" (an output written under the root: \Temp\Wave\outN.pcm with a record of its changes in
// \Temp\Wave\outN.txt), "file:UNITPATH" (an input read from a file, looping), "pattern" (an input of the
// test pattern) or "null". Only a sound card paces itself; the others complete buffers on the program
// clock at the current rate, so a manual clock drives them in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mmsystem.h"

namespace velmora {

// Where an output device's played bytes go; called on the device's driver thread.
class WaveSink {
public:
    virtual ~WaveSink() = default;
    // True when Play takes the sound's own time (a sound card), so the clock must not pace it too.
    virtual bool Paced() const { return false; }
    virtual void Play(const BYTE* data, size_t size) = 0;
    // A change of the device: "volume 0x%08X", "rate %.6f", "pause", "restart", "reset".
    virtual void Note(const std::string& change) { (void)change; }
    virtual void SetVolume(DWORD volume) { (void)volume; }
    virtual void SetRate(double rate) { (void)rate; }
};

// Where an input device's recorded bytes come from; called on the device's driver thread.
class WaveSource {
public:
    virtual ~WaveSource() = default;
    virtual bool Paced() const { return false; }
    // Fills all of data.
    virtual void Record(BYTE* data, size_t size) = 0;
};

using WaveSinkFactory = std::function<std::unique_ptr<WaveSink>(const WAVEFORMATEX&)>;
using WaveSourceFactory = std::function<std::unique_ptr<WaveSource>(const WAVEFORMATEX&)>;

class WaveDevices {
public:
    // The output the platform's sound player (sndPlaySound) plays on.
    static constexpr UINT kSoundPlayerDevice = 0;

    // A driver of a library's own for a device number (the Bluetooth stack's SCO devices); it goes
    // before any setting until it is unregistered.
    static void RegisterOutput(UINT device, WaveSinkFactory factory);
    static void RegisterInput(UINT device, WaveSourceFactory factory);
    static void Unregister(bool output, UINT device);

    // The setting of a device: one given here, else the environment's VELMORA_WAVE_OUTn or
    // VELMORA_WAVE_INn, else "alsa:default" for device 1 and the sound player's output when a sound card
    // exists, else "null" for the sound player's, "file" for another output and "pattern" for an input.
    // An empty setting goes back to that default.
    static void SetSetting(bool output, UINT device, const std::string& setting);
    static std::string Setting(bool output, UINT device);

    // For tests on the manual clock: every open clocked output has returned each buffer due by now.
    static bool Settled();

    // Null with the MMSYSERR code in *error for an unknown setting or a device that cannot be had.
    static std::unique_ptr<WaveSink> MakeSink(UINT device, const WAVEFORMATEX& format, MMRESULT* error);
    static std::unique_ptr<WaveSource> MakeSource(UINT device, const WAVEFORMATEX& format, MMRESULT* error);
};

// The test pattern: sample frame n of a stream carries 1 + n % 65535 in every channel (16 bits), so it
// numbers each frame and is never zero.
class WavePattern {
public:
    static int16_t Sample(uint64_t frame) {
        return static_cast<int16_t>(static_cast<uint16_t>(1 + frame % 65535));
    }
    // Fills whole frames of 16-bit samples from *frame on and moves it on.
    static void Fill(BYTE* data, size_t size, WORD channels, uint64_t* frame);
};

// The sample bytes of a sound file's contents: those of the "data" chunk of a RIFF file, else all.
class WaveFile {
public:
    static std::vector<BYTE> Samples(const std::vector<BYTE>& contents);
};

} // namespace velmora
