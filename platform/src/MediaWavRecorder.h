// The WAV file sink's file: what every player of the run plays, appended in the order it is rendered,
// in one format (48 kHz, stereo, 16-bit). The header always tells the samples written so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "HostFd.h"

namespace velmora {

class MediaWavRecorder {
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    // The recorder of a host path, the same one for the whole run; null when the file cannot be made.
    static std::shared_ptr<MediaWavRecorder> Of(const std::string& path);
    // Appends interleaved 16-bit samples in the recorder's format.
    void Append(const uint8_t* data, size_t size);
    size_t DataBytes() const;

private:
    explicit MediaWavRecorder(HostFd file) : m_file(std::move(file)) {}
    void WriteHeader();

    mutable std::mutex m_lock;
    HostFd m_file;
    uint32_t m_dataBytes = 0;
};

} // namespace velmora
