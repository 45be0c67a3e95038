// How long a thread that accepts connections waits after accept() failed. A connection that went away
// or a signal is nothing: accept again at once. Being out of descriptors or memory lasts, and trying
// again at once only spins, so the waits grow; a broken socket ends the accepting.
#pragma once

namespace velmora {

class AcceptBackoff {
public:
    static constexpr int FirstMs = 10;
    static constexpr int MaxMs = 1000;
    static constexpr int Stop = -1;

    // The wait before the next accept, in ms, or Stop.
    int AfterError(int err);
    // Failed attempts since the last success (0: none), which this success ends.
    int AfterSuccess();
    // The last error was the first of a run of waits (worth a log line).
    bool StartedWaiting() const { return failures_ == 1; }

private:
    int failures_ = 0; // failures that made us wait, since the last success
    int waitMs_ = 0;
};

} // namespace velmora
