/*
 * Decides what stands behind each wave device id and builds it when a device is opened. A
 * registered factory comes first, then a setting made by the program, then the environment, then a
 * built-in default. The setting's text picks the kind: a sound card through ALSA, files, a
 * generated pattern or nothing at all. One mutex guards the table of factories and settings, and
 * it is released before a sink or source is made. The sample helpers at the end fill the pattern
 * and take the samples out of a file's contents.
 */
#include "velmora/WaveDevices.h"

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "AlsaWave.h"
#include "FileWaveSink.h"
#include "FileWaveSource.h"
#include "HostFd.h"
#include "UnitPathWalk.h"
#include "WaveOutDevice.h"
#include "WavHeader.h"
#include "winstring.h"

namespace velmora {

namespace {

// Settings are keyed by direction and id, with true for output, so output 1 and input 1 are set
// apart.
struct Table {
    std::mutex mutex;
    std::map<UINT, WaveSinkFactory> outputs;
    std::map<UINT, WaveSourceFactory> inputs;
    std::map<std::pair<bool, UINT>, std::string> settings;
};

Table& Devices() {
    static auto* table = new Table; // drivers' libraries may unregister while the program ends
    return *table;
}

// The variable's name ends in the device id, as in VELMORA_WAVE_OUT1. An empty variable counts as
// unset.
std::string DefaultSetting(bool output, UINT device) {
    const std::string name = (output ? "VELMORA_WAVE_OUT" : "VELMORA_WAVE_IN") + std::to_string(device);
    if (const char* value = std::getenv(name.c_str()); value && *value)
        return value;
    const bool soundPlayer = output && device == WaveDevices::kSoundPlayerDevice;
    // Device 1 in either direction and the sound player's output use a sound card when there is
    // one.
    if ((device == 1 || soundPlayer) && AlsaWave::HasCard())
        return "alsa:default";
    // The sound player's short sounds leave no files behind; its own record says what played.
    if (soundPlayer)
        return "null";
    return output ? "file" : "pattern";
}

} // namespace

// A later registration for the same id replaces the earlier one. Devices already open keep the
// sink they have.
void WaveDevices::RegisterOutput(UINT device, WaveSinkFactory factory) {
    std::lock_guard<std::mutex> lock(Devices().mutex);
    Devices().outputs[device] = std::move(factory);
}

void WaveDevices::RegisterInput(UINT device, WaveSourceFactory factory) {
    std::lock_guard<std::mutex> lock(Devices().mutex);
    Devices().inputs[device] = std::move(factory);
}

void WaveDevices::Unregister(bool output, UINT device) {
    std::lock_guard<std::mutex> lock(Devices().mutex);
    if (output)
        Devices().outputs.erase(device);
    else
        Devices().inputs.erase(device);
}

void WaveDevices::SetSetting(bool output, UINT device, const std::string& setting) {
    std::lock_guard<std::mutex> lock(Devices().mutex);
    // An empty setting removes the override, so the environment and the defaults count again.
    if (setting.empty())
        Devices().settings.erase({output, device});
    else
        Devices().settings[{output, device}] = setting;
}

// The lock covers only the lookup, and the text is returned by value, so a later SetSetting cannot
// change it under the caller.
std::string WaveDevices::Setting(bool output, UINT device) {
    {
        std::lock_guard<std::mutex> lock(Devices().mutex);
        auto it = Devices().settings.find({output, device});
        if (it != Devices().settings.end())
            return it->second;
    }
    return DefaultSetting(output, device);
}

bool WaveDevices::Settled() {
    return WaveOutDevice::AllSettled();
}

// Two kinds of failure are told apart: a setting of no known form gives MMSYSERR_BADDEVICEID,
// while a known one whose sink could not be made gives MMSYSERR_ALLOCATED.
std::unique_ptr<WaveSink> WaveDevices::MakeSink(UINT device, const WAVEFORMATEX& format, MMRESULT* error) {
    *error = MMSYSERR_NOERROR;
    WaveSinkFactory factory;
    {
        // The factory is copied out and the lock dropped first: Setting takes the same mutex,
        // which is not recursive, and a factory may itself register devices.
        std::lock_guard<std::mutex> lock(Devices().mutex);
        auto it = Devices().outputs.find(device);
        if (it != Devices().outputs.end())
            factory = it->second;
    }
    std::unique_ptr<WaveSink> sink;
    const std::string setting = factory ? std::string() : Setting(true, device);
    if (factory) {
        sink = factory(format);
    } else if (setting.rfind("alsa:", 0) == 0) {
        // The five characters of the prefix are cut off, so "alsa:default" opens "default".
        sink = AlsaWave::OpenSink(setting.substr(5), format);
    } else if (setting == "file") {
        const std::string folder = FileWaveSink::Folder();
        // Without a folder the sink stays null and the open fails as allocated. With one, device 2
        // writes out2.pcm and out2.txt in it.
        if (!folder.empty()) {
            const std::string stem = folder + "/out" + std::to_string(device);
            sink = std::make_unique<FileWaveSink>(stem + ".pcm", stem + ".txt", format);
        }
    } else if (setting == "null") {
        sink = std::make_unique<FileWaveSink>("", "", format);
    } else {
        *error = MMSYSERR_BADDEVICEID;
        return nullptr;
    }
    if (!sink)
        *error = MMSYSERR_ALLOCATED;
    return sink;
}

// Follows the order of MakeSink, but inputs know "pattern" and "file:" with a path in place of
// "file" and "null".
std::unique_ptr<WaveSource> WaveDevices::MakeSource(UINT device, const WAVEFORMATEX& format,
                                                    MMRESULT* error) {
    *error = MMSYSERR_NOERROR;
    WaveSourceFactory factory;
    {
        std::lock_guard<std::mutex> lock(Devices().mutex);
        auto it = Devices().inputs.find(device);
        if (it != Devices().inputs.end())
            factory = it->second;
    }
    std::unique_ptr<WaveSource> source;
    const std::string setting = factory ? std::string() : Setting(false, device);
    if (factory) {
        source = factory(format);
    } else if (setting.rfind("alsa:", 0) == 0) {
        source = AlsaWave::OpenSource(setting.substr(5), format);
    } else if (setting == "pattern") {
        source = std::make_unique<FileWaveSource>(-1, format);
    } else if (setting.rfind("file:", 0) == 0) {
        // Read through the walk that checked the path: a link put in its place since is not followed.
        UnitPathWalk::Entry file =
            UnitPathWalk::Walk(Utf8ToUtf16(std::string_view(setting).substr(5)), UnitPathWalk::Last::Follow);
        // A path that fails the walk or names nothing leaves fd invalid, so the source stays null
        // and the open reports MMSYSERR_ALLOCATED.
        HostFd fd = file.ok && file.exists ? file.OpenFile(O_RDONLY) : HostFd();
        if (fd.Valid())
            source = std::make_unique<FileWaveSource>(fd.Get(), format);
    } else {
        *error = MMSYSERR_BADDEVICEID;
        return nullptr;
    }
    if (!source)
        *error = MMSYSERR_ALLOCATED;
    return source;
}

// Writes 16-bit little-endian samples, the same value in each channel, and moves frame on so that
// the next call continues the pattern. Zero channels count as one.
void WavePattern::Fill(BYTE* data, size_t size, WORD channels, uint64_t* frame) {
    const size_t frameBytes = 2u * (channels ? channels : 1);
    size_t at = 0;
    for (; at + frameBytes <= size; ++*frame)
        for (WORD c = 0; c < frameBytes / 2; ++c, at += 2) {
            const auto value = static_cast<uint16_t>(WavePattern::Sample(*frame));
            data[at] = static_cast<BYTE>(value);
            data[at + 1] = static_cast<BYTE>(value >> 8);
        }
    // A tail too short for a whole frame is silence: 10 bytes of stereo hold two 4-byte frames,
    // then 2 zero bytes, and frame grows by 2.
    std::memset(data + at, 0, size - at);
}

// Contents that are not RIFF WAVE are taken as raw samples and returned whole. A WAVE file without
// a data chunk gives nothing.
std::vector<BYTE> WaveFile::Samples(const std::vector<BYTE>& contents) {
    if (!WavHeader::IsRiffWave(contents.data(), contents.size()))
        return contents;
    WavHeader::Chunk data;
    if (!WavHeader::FindChunk(contents.data(), contents.size(), "data", &data))
        return {};
    // A cut file gives what it holds.
    const size_t end = data.offset + std::min<size_t>(data.size, contents.size() - data.offset);
    return std::vector<BYTE>(contents.begin() + static_cast<std::ptrdiff_t>(data.offset),
                             contents.begin() + static_cast<std::ptrdiff_t>(end));
}

} // namespace velmora
