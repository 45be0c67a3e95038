// The levels the backlight driver "bkl1:" of a running shell is given, read from what it publishes in
// the data root in force, and the time at which a sequence of them has come.
#pragma once

#include <functional>
#include <vector>

class BacklightWatch {
public:
    using Step = std::function<bool(long level)>;

    // The level now; -1 when the driver publishes none (yet).
    static long Level();
    // Forgets the levels set so far; the next wait looks at those set from now on.
    static void Clear();
    // The steady-clock time (ms) at which levels meeting each step in turn had been set since the last
    // Clear, looking every 0.2 ms; -1 after timeoutMs. Levels between the steps' are passed over.
    static double WaitFor(const std::vector<Step>& steps, int timeoutMs);

private:
    static std::vector<long> Levels();
};
