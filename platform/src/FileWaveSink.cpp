/*
 * Writes played bytes to one file and one line per device change to another, flushing after each
 * write so that a reader sees them at once. Either stream may be null, after an empty path or a
 * failed open, and its output is then dropped.
 */
#include "FileWaveSink.h"

#include <filesystem>

#include "velmora/UnitPath.h"

namespace velmora {

FileWaveSink::FileWaveSink(const std::string& dataPath, const std::string& recordPath,
                           const WAVEFORMATEX& format) {
    if (!dataPath.empty())
        m_data = std::fopen(dataPath.c_str(), "abe");
    if (!recordPath.empty())
        m_record = std::fopen(recordPath.c_str(), "ae");
    // A 44100 Hz stereo 16-bit format gives the line "open 44100 2 16".
    Note("open " + std::to_string(format.nSamplesPerSec) + " " + std::to_string(format.nChannels) + " " +
         std::to_string(format.wBitsPerSample));
}

FileWaveSink::~FileWaveSink() {
    Note("close");
    if (m_data)
        std::fclose(m_data);
    if (m_record)
        std::fclose(m_record);
}

void FileWaveSink::Play(const BYTE* data, size_t size) {
    if (m_data) {
        std::fwrite(data, 1, size, m_data);
        std::fflush(m_data);
    }
}

void FileWaveSink::Note(const std::string& change) {
    if (m_record) {
        std::fprintf(m_record, "%s\n", change.c_str());
        std::fflush(m_record);
    }
}

std::string FileWaveSink::Folder() {
    UnitPath::Result temp = UnitPath::Resolve(std::string_view("\\Temp"));
    if (!temp.ok)
        return {};
    std::error_code ec;
    // \Temp is made before \Temp\Wave is resolved. The second create_directories overwrites ec, so
    // its outcome alone decides the result.
    std::filesystem::create_directories(temp.hostPath, ec);
    UnitPath::Result wave = UnitPath::Resolve(std::string_view("\\Temp\\Wave"));
    if (!wave.ok)
        return {};
    std::filesystem::create_directories(wave.hostPath, ec);
    return ec ? std::string() : wave.hostPath;
}

} // namespace velmora
