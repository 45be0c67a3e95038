#include "FileWaveSource.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace velmora {

FileWaveSource::FileWaveSource(const std::string& hostPath, const WAVEFORMATEX& format)
    : m_pattern(hostPath.empty()), m_channels(format.nChannels ? format.nChannels : 1) {
    if (m_pattern)
        return;
    std::ifstream in(hostPath, std::ios::binary);
    std::vector<BYTE> contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_bytes = SampleBytes(contents);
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
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(size - done, m_bytes.size() - m_offset);
        std::memcpy(data + done, m_bytes.data() + m_offset, n);
        done += n;
        m_offset = (m_offset + n) % m_bytes.size();
    }
}

std::vector<BYTE> FileWaveSource::SampleBytes(const std::vector<BYTE>& contents) {
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(contents[at] | contents[at + 1] << 8 | contents[at + 2] << 16 |
                                     static_cast<uint32_t>(contents[at + 3]) << 24);
    };
    if (contents.size() < 12 || std::memcmp(contents.data(), "RIFF", 4) != 0 ||
        std::memcmp(contents.data() + 8, "WAVE", 4) != 0)
        return contents;
    for (size_t at = 12; at + 8 <= contents.size();) {
        const uint32_t size = u32(at + 4);
        if (std::memcmp(contents.data() + at, "data", 4) == 0) {
            const size_t begin = at + 8;
            const size_t end = begin + std::min<size_t>(size, contents.size() - begin);
            return std::vector<BYTE>(contents.begin() + begin, contents.begin() + end);
        }
        if (size > contents.size() - at - 8)
            break;
        at += 8 + size + (size & 1);
    }
    return {};
}

} // namespace velmora
