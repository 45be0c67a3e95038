/*
 * Writes 16-bit PCM sound to WAV files, with one shared recorder for each path. Of creates the
 * file with an empty header, and Append adds data after it and then rewrites the header, so the
 * sizes in the file follow the data as it grows.
 */
#include "MediaWavRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <map>

namespace velmora {

namespace {

constexpr size_t kHeaderBytes = 44;

void Put32(uint8_t* p, uint32_t v) {
    // Lowest byte first, as RIFF wants: 44100 is 0xAC44 and becomes 44 AC 00 00.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

std::shared_ptr<MediaWavRecorder> MediaWavRecorder::Of(const std::string& path) {
    static std::mutex lock;
    // The map keeps its recorders until the process ends, so a path is truncated only when first
    // opened. A failed open isn't remembered and is tried again.
    static std::map<std::string, std::shared_ptr<MediaWavRecorder>> recorders;
    std::lock_guard<std::mutex> g(lock);
    auto it = recorders.find(path);
    if (it != recorders.end())
        return it->second;
    HostFd file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file.Valid())
        return nullptr;
    std::shared_ptr<MediaWavRecorder> recorder(new MediaWavRecorder(std::move(file)));
    recorder->WriteHeader();
    recorders.emplace(path, recorder);
    return recorder;
}

void MediaWavRecorder::WriteHeader() {
    uint8_t h[kHeaderBytes] = {};
    std::memcpy(h, "RIFF", 4);
    // This size leaves out the first 8 bytes: 1000 bytes of data give 1036.
    Put32(h + 4, static_cast<uint32_t>(kHeaderBytes - 8 + m_dataBytes));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1); // PCM
    Put16(h + 22, kChannels);
    Put32(h + 24, kRate);
    Put32(h + 28, kRate * kChannels * 2);
    Put16(h + 32, kChannels * 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, m_dataBytes);
    (void)!pwrite(m_file.Get(), h, sizeof h, 0);
}

void MediaWavRecorder::Append(const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> g(m_lock);
    // A RIFF file ends at 4 GiB: what would pass it is dropped.
    if (size > std::numeric_limits<uint32_t>::max() - kHeaderBytes - m_dataBytes)
        return;
    // After a failed or short write the count stays as it was, so the next Append writes over the
    // partial data.
    if (pwrite(m_file.Get(), data, size, static_cast<off_t>(kHeaderBytes + m_dataBytes)) !=
        static_cast<ssize_t>(size))
        return;
    m_dataBytes += static_cast<uint32_t>(size);
    WriteHeader();
}

size_t MediaWavRecorder::DataBytes() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_dataBytes;
}

} // namespace velmora
