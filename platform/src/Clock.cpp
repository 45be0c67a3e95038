/*
 * Gives the time in milliseconds from either the steady clock or a manually advanced counter.
 * Switching clocks or advancing runs the registered listeners, so that waiters can look at the
 * time again.
 */
#include "velmora/Clock.h"

#include <atomic>
#include <map>
#include <vector>

namespace velmora {
namespace {

std::atomic<bool> g_manual{false};
std::atomic<uint64_t> g_manualNow{0};

std::mutex& ListenerLock() {
    static std::mutex m;
    return m;
}

std::map<int, std::function<void()>>& Listeners() {
    static std::map<int, std::function<void()>> l;
    return l;
}

uint64_t RealNowMs() {
    // Real time counts from the first call, not from process start.
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void NotifyListeners() {
    // Listeners run on a copy with the lock released, so they may add or remove listeners. One
    // being removed at that moment can still be called.
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard<std::mutex> g(ListenerLock());
        for (auto& [id, fn] : Listeners())
            copy.push_back(fn);
    }
    for (auto& fn : copy)
        fn();
}

} // namespace

uint64_t Clock::NowMs() {
    return g_manual.load() ? g_manualNow.load() : RealNowMs();
}

void Clock::UseManual(uint64_t startMs) {
    // The start time is stored before the switch, so a reader that sees manual mode does not get
    // an older value.
    g_manualNow = startMs;
    g_manual = true;
    NotifyListeners();
}

void Clock::UseReal() {
    g_manual = false;
    NotifyListeners();
}

bool Clock::IsManual() {
    return g_manual.load();
}

void Clock::Advance(uint64_t ms) {
    g_manualNow += ms;
    NotifyListeners();
}

int Clock::AddWakeListener(std::function<void()> listener) {
    static int next = 1;
    std::lock_guard<std::mutex> g(ListenerLock());
    int id = next++;
    Listeners()[id] = std::move(listener);
    return id;
}

void Clock::RemoveWakeListener(int id) {
    std::lock_guard<std::mutex> g(ListenerLock());
    Listeners().erase(id);
}

uint64_t Clock::DeadlineAfter(uint32_t ms) {
    // The Win32 infinite timeout becomes a deadline that is never reached.
    if (ms == 0xFFFFFFFFu)
        return UINT64_MAX;
    return NowMs() + ms;
}

} // namespace velmora
