// The clocked input's source: the bytes of a file (after a RIFF header when there is one), from its
// start again at its end; silence when the file is empty. Without a file: the test pattern.
#pragma once

#include <vector>

#include "velmora/WaveDevices.h"

namespace velmora {

class FileWaveSource : public WaveSource {
public:
    // The bytes of the file fd holds open (read here, at once); fd -1: the test pattern.
    FileWaveSource(int fd, const WAVEFORMATEX& format);

    void Record(BYTE* data, size_t size) override;

private:
    bool m_pattern;
    WORD m_channels;
    uint64_t m_frame = 0;
    std::vector<BYTE> m_bytes;
    size_t m_offset = 0;
};

} // namespace velmora
