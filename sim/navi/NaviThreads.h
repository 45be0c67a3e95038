// The simulator's own threads as the shell's priority steps leave them: each thread's name, its
// priority on the unit's scale (read back from its nice value) and its user time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct NaviThread {
    int tid = 0;
    std::string name;
    int priority = 251;
    uint64_t userMs = 0;
};

class NaviThreads {
public:
    static std::vector<NaviThread> Own();
    // The unit's priority a nice value stands for (the platform maps priority p to (p - 251) * 5,
    // held at 19).
    static int PriorityOfNice(int nice);
};

} // namespace velmora::sim
