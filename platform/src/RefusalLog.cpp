/*
 * Keeps a small record for each sending process and decides from it whether a refusal is logged,
 * counted in silence or reported as a sum.
 */
#include "RefusalLog.h"

#include <algorithm>

namespace velmora {

RefusalLog::Sender& RefusalLog::Find(uint32_t pid) {
    auto it = senders_.find(pid);
    if (it != senders_.end())
        return it->second;
    // A forgotten sender loses its pending count and starts again with full lines.
    if (senders_.size() >= MaxSenders) {
        auto oldest = std::min_element(senders_.begin(), senders_.end(), [](const auto& a, const auto& b) {
            return a.second.lastSeenMs < b.second.lastSeenMs;
        });
        senders_.erase(oldest);
    }
    return senders_[pid];
}

RefusalLog::Verdict RefusalLog::Note(uint32_t pid, uint64_t nowMs) {
    Sender& s = Find(pid);
    s.lastSeenMs = nowMs;
    if (++s.refused <= FullLines) {
        s.lastLineMs = nowMs;
        return {true, s.refused == FullLines, 0};
    }
    ++s.counted;
    // After a line at 0 s, refusals at 10 s and 59 s stay silent; one at 60 s reports 3.
    if (nowMs - s.lastLineMs < CountEveryMs)
        return {};
    Verdict v{false, false, s.counted};
    s.counted = 0;
    s.lastLineMs = nowMs;
    return v;
}

} // namespace velmora
