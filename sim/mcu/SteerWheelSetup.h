// The steering-wheel settings velmora-sim gives before a simulator runs ("key 33 20", "silent",
// "answer"): kept in order in a file beside the simulator's folder, which each start of the simulator
// clears, and taken by the simulated MCU when it starts.
#pragma once

#include <string>
#include <vector>

namespace velmora::sim {

class SteerWheelSetup {
public:
    static std::string Path(const std::string& root);
    // Appends one setting (the words after "mcu stw") to what waits under root.
    static bool Add(const std::string& root, const std::string& setting, std::string* error);
    // What waits, in the order given, removed.
    static std::vector<std::string> Take(const std::string& root);
};

} // namespace velmora::sim
