// Faults the simulator puts into the media engine's steps ("media fail|stall STEP"): a failing step
// answers failure, a stalled one hangs until the faults are cleared, its caller gives up or the program
// closes (a thread of the program takes WM_QUIT), so that a hung engine call never holds up the close.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace velmora {

class MediaFaults {
public:
    enum class Step { Create, Info, Open, Play };
    enum class Fault { None, Fail, Stall };

    static MediaFaults& Instance();
    // "create", "info", "open" or "play"; false for another word.
    static bool StepOf(const std::string& word, Step* step);

    void Set(Step step, Fault fault);
    void Clear();
    // Run at the step: false when it is to fail; a stall waits first (until cleared, abort is set or the
    // program closes, which fails the step).
    bool Pass(Step step, const std::atomic<bool>* abort = nullptr);
    // The step hangs now.
    bool Stalled(Step step);
    // Wakes the stalled steps to look at their abort flags.
    void Wake();

private:
    Fault FaultOf(Step step) const;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<Step, Fault> m_faults;
    // The quits any thread had taken when each stall was set: a later one is the program's close.
    std::map<Step, unsigned> m_quitsAtSet;
};

} // namespace velmora
