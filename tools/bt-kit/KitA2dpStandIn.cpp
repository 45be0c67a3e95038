/*
 * Logs each call as its name and result, such as "StartStream 0", under the lock that the reader
 * also takes; past 1024 entries calls still return their result but leave no entry.
 */
#include "tools/bt-kit/KitA2dpStandIn.h"

namespace velmora::sim {

namespace {
constexpr size_t kMaxCalls = 1024;
}

DWORD KitA2dpStandIn::Record(const char* call, DWORD result) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_calls.size() < kMaxCalls)
        m_calls.push_back(std::string(call) + " " + std::to_string(result));
    return result;
}

std::vector<std::string> KitA2dpStandIn::Calls() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_calls;
}

} // namespace velmora::sim
