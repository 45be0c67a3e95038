// The clocked input's source: the bytes of a file (after a RIFF header when there is one), from its
// start again at its end; silence when the file is empty. Without a file: the test pattern.
#pragma once

#include <string>
#include <vector>

#include "velmora/WaveDevices.h"

namespace velmora {

class FileWaveSource : public WaveSource {
public:
    // Empty path: the test pattern.
    FileWaveSource(const std::string& hostPath, const WAVEFORMATEX& format);

    void Record(BYTE* data, size_t size) override;

private:
    bool m_pattern;
    WORD m_channels;
    uint64_t m_frame = 0;
    std::vector<BYTE> m_bytes;
    size_t m_offset = 0;
};

} // namespace velmora
