// Which refused messages of other processes get a log line: each sender's first few in full, then now
// and then how many more there were, so that a peer that keeps trying cannot flood the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace velmora {

class RefusalLog {
public:
    static constexpr uint64_t FullLines = 10;
    static constexpr uint64_t CountEveryMs = 60000;
    static constexpr size_t MaxSenders = 64; // beyond, the one heard from longest ago is forgotten

    struct Verdict {
        bool full = false;    // log this refusal
        bool last = false;    // ... and say that later ones are only counted
        uint64_t counted = 0; // > 0: log that this many were refused since the last line
    };
    Verdict Note(uint32_t pid, uint64_t nowMs);

private:
    struct Sender {
        uint64_t refused = 0;
        uint64_t counted = 0;
        uint64_t lastLineMs = 0;
        uint64_t lastSeenMs = 0;
    };
    Sender& Find(uint32_t pid);

    std::map<uint32_t, Sender> senders_;
};

} // namespace velmora
