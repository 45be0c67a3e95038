#include "MediaFaults.h"

#include <chrono>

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

bool MediaFaults::Pass(Step step, const std::atomic<bool>* abort) {
    std::unique_lock<std::mutex> l(m_lock);
    auto fault = [&] {
        auto it = m_faults.find(step);
        return it == m_faults.end() ? Fault::None : it->second;
    };
    m_changed.wait(l, [&] { return fault() != Fault::Stall || (abort && *abort); });
    return fault() == Fault::None;
}

} // namespace velmora
