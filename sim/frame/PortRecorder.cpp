/*
 * Keeps a bounded history of received bursts in memory and, once OpenLog has succeeded, appends
 * each to a text file too. Add does both and drops the oldest bursts when the limit is passed,
 * while HexLines formats what is still kept.
 */
#include "sim/frame/PortRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/frame/HexBytes.h"

namespace velmora::sim {

PortRecorder::~PortRecorder() {
    if (m_log)
        std::fclose(m_log);
}

bool PortRecorder::OpenLog(const std::string& path, std::string* error) {
    if (m_log)
        std::fclose(m_log);
    // A failure leaves m_log null, and Add then records in memory only.
    m_log = std::fopen(path.c_str(), "a");
    if (!m_log) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void PortRecorder::Add(uint64_t ms, const uint8_t* data, size_t size) {
    if (size == 0)
        return;
    m_totalBytes += size;
    if (m_log) {
        std::fprintf(m_log, "%llu %s\n", static_cast<unsigned long long>(ms),
                     HexBytes::Format(data, size).c_str());
        std::fflush(m_log); // tests and people tail it while the simulator runs
    }
    m_chunks.push_back(Chunk{ms, std::vector<uint8_t>(data, data + size)});
    m_keptBytes += size;
    // Drops whole bursts, oldest first, but keeps the newest even if it alone exceeds the limit.
    // With a limit of 10, bursts of 6 and 5 make 11, so the 6 goes and 5 bytes stay.
    while (m_keptBytes > m_maxBytes && m_chunks.size() > 1) {
        m_keptBytes -= m_chunks.front().bytes.size();
        m_droppedBytes += m_chunks.front().bytes.size();
        m_chunks.pop_front();
    }
}

void PortRecorder::Clear() {
    m_chunks.clear();
    // The total and dropped counts run on, so they still cover what was cleared.
    m_keptBytes = 0;
}

std::vector<std::string> PortRecorder::HexLines(size_t bytesPerLine) const {
    std::vector<std::string> lines;
    for (const Chunk& c : m_chunks) {
        // A burst of 70 bytes at 32 a line gives lines of 32, 32 and 6. bytesPerLine must be above
        // 0, or the loop would not advance.
        for (size_t at = 0; at < c.bytes.size(); at += bytesPerLine) {
            size_t n = std::min(bytesPerLine, c.bytes.size() - at);
            lines.push_back(HexBytes::Format(c.bytes.data() + at, n));
        }
    }
    return lines;
}

} // namespace velmora::sim
