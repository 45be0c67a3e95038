// Every burst the shell sent to one port: kept in memory (newest 1 MiB) and appended to a log as
// "<ms> <hex bytes>" lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace velmora::sim {

class PortRecorder {
public:
    struct Chunk {
        uint64_t ms; // since the simulator started
        std::vector<uint8_t> bytes;
    };

    static constexpr size_t kMaxBytes = 1 << 20;

    explicit PortRecorder(size_t maxBytes = kMaxBytes) : m_maxBytes(maxBytes) {}
    ~PortRecorder();
    PortRecorder(const PortRecorder&) = delete;
    PortRecorder& operator=(const PortRecorder&) = delete;

    bool OpenLog(const std::string& path, std::string* error);
    void Add(uint64_t ms, const uint8_t* data, size_t size);
    // Forgets the kept chunks; the log keeps its history.
    void Clear();

    const std::deque<Chunk>& Chunks() const { return m_chunks; }
    size_t KeptBytes() const { return m_keptBytes; }
    uint64_t TotalBytes() const { return m_totalBytes; }
    uint64_t DroppedBytes() const { return m_droppedBytes; }
    // The kept bytes as hex lines: one burst per line, long bursts wrapped.
    std::vector<std::string> HexLines(size_t bytesPerLine = 32) const;

private:
    size_t m_maxBytes;
    std::deque<Chunk> m_chunks;
    size_t m_keptBytes = 0;
    uint64_t m_totalBytes = 0;
    uint64_t m_droppedBytes = 0;
    FILE* m_log = nullptr;
};

} // namespace velmora::sim
