// The clocked output's sink: the played bytes appended to a file, the device's changes (open, volume,
// rate, pause, restart, reset, close) as lines of a record beside it. No path: the bytes go nowhere.
#pragma once

#include <cstdio>
#include <string>

#include "velmora/WaveDevices.h"

namespace velmora {

class FileWaveSink : public WaveSink {
public:
    // dataPath and recordPath are host paths; empty for the null device.
    FileWaveSink(const std::string& dataPath, const std::string& recordPath, const WAVEFORMATEX& format);
    ~FileWaveSink() override;

    void Play(const BYTE* data, size_t size) override;
    void Note(const std::string& change) override;

    // <root>/Temp/Wave (made when missing), or empty when the root cannot have it.
    static std::string Folder();

private:
    std::FILE* m_data = nullptr;
    std::FILE* m_record = nullptr;
};

} // namespace velmora
