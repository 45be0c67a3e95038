/*
 * Fills record buffers from a file held in memory, or from a generated pattern, and keeps its
 * position between calls so that successive buffers join up. A file that cannot be read leaves no
 * bytes and records as silence.
 */
#include "FileWaveSource.h"

#include <cstdint>
#include <cstring>

#include "HostFd.h"

namespace velmora {

FileWaveSource::FileWaveSource(int fd, const WAVEFORMATEX& format)
    : m_pattern(fd < 0), m_channels(format.nChannels ? format.nChannels : 1) {
    if (m_pattern)
        return;
    std::vector<BYTE> contents;
    if (HostFd::ReadFile(fd, SIZE_MAX, &contents))
        m_bytes = WaveFile::Samples(contents);
}

void FileWaveSource::Record(BYTE* data, size_t size) {
    if (m_pattern) {
        WavePattern::Fill(data, size, m_channels, &m_frame);
        return;
    }
    if (m_bytes.empty()) {
        std::memset(data, 0, size);
        return;
    }
    // With 10 bytes and offset 8, a request for 6 copies 2, wraps to 0, copies 4 and leaves the
    // offset at 4. The empty case has to return earlier, or this loop would never advance.
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(size - done, m_bytes.size() - m_offset);
        std::memcpy(data + done, m_bytes.data() + m_offset, n);
        done += n;
        m_offset = (m_offset + n) % m_bytes.size();
    }
}

} // namespace velmora
