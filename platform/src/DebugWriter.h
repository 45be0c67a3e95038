// Writes the debug output to stderr on a thread of its own, so that a stalled stderr (a pipe nobody
// reads) holds up no thread that logs. Text keeps its order; beyond a bound it is dropped and counted,
// and the count is written once stderr takes text again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace velmora {

class DebugWriter {
public:
    static DebugWriter& Get();

    // Never blocks on stderr.
    void Push(std::string_view text);
    // Waits until what was pushed so far is written, maxMs at most (exit must not hang on stderr).
    void Drain(int maxMs);

    static constexpr size_t MaxQueuedBytes = 1u << 20;

private:
    DebugWriter() = default;
    void StartLocked();
    void Run();
    static void WriteAll(std::string_view text);

    std::mutex lock_;
    std::condition_variable work_;
    std::condition_variable drained_;
    std::deque<std::string> queue_;
    size_t queuedBytes_ = 0;
    uint64_t dropped_ = 0;
    bool writing_ = false;
    bool started_ = false;
    bool noThread_ = false; // no thread could be had: text is written by the caller, as it comes
};

} // namespace velmora
