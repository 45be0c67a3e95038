#include "MediaFaults.h"

#include <chrono>

#include "MessagePump.h"

namespace velmora {

MediaFaults& MediaFaults::Instance() {
    static MediaFaults faults;
    return faults;
}

bool MediaFaults::StepOf(const std::string& word, Step* step) {
    static const std::map<std::string, Step> kSteps = {
        {"create", Step::Create}, {"info", Step::Info}, {"open", Step::Open}, {"play", Step::Play}};
    auto it = kSteps.find(word);
    if (it == kSteps.end())
        return false;
    *step = it->second;
    return true;
}

void MediaFaults::Set(Step step, Fault fault) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_faults[step] = fault;
        m_quitsAtSet[step] = MessagePump::QuitsTakenByAnyThread();
    }
    m_changed.notify_all();
}

void MediaFaults::Clear() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_faults.clear();
    }
    m_changed.notify_all();
}

void MediaFaults::Wake() {
    std::lock_guard<std::mutex> g(m_lock);
    m_changed.notify_all();
}

MediaFaults::Fault MediaFaults::FaultOf(Step step) const {
    auto it = m_faults.find(step);
    return it == m_faults.end() ? Fault::None : it->second;
}

bool MediaFaults::Stalled(Step step) {
    std::lock_guard<std::mutex> g(m_lock);
    return FaultOf(step) == Fault::Stall;
}

// The close is looked for every 100 ms: no one wakes a stall when a thread takes WM_QUIT. It counts
// from the stall's setting, so a step reached only after the close began fails at once.
bool MediaFaults::Pass(Step step, const std::atomic<bool>* abort) {
    std::unique_lock<std::mutex> l(m_lock);
    while (FaultOf(step) == Fault::Stall && !(abort && *abort)) {
        if (MessagePump::QuitsTakenByAnyThread() != m_quitsAtSet[step])
            return false;
        m_changed.wait_for(l, std::chrono::milliseconds(100));
    }
    return FaultOf(step) == Fault::None;
}

} // namespace velmora
