// What velmora-sim asks of the simulated DSP port, also before the shell runs: a file in the root's
// platform folder that the port takes (reads and removes) when it is first used under the root and
// whenever velmora-sim tells it that something waits.
#pragma once

#include <string>

namespace velmora::sim {

class DspSetup {
public:
    int id = -1;       // the AK7738's device id; -1: unchanged
    int failures = -1; // how many of the next transfers fail; -1: unchanged

    // "id 56" and "fail 4" lines; others are ignored.
    static DspSetup Parse(const std::string& text);
    std::string Format() const;
    // A later value replaces the one that waits.
    void Merge(const DspSetup& later);

    static std::string Path(const std::string& root);
    // Adds to what waits for the port of root.
    static bool Add(const std::string& root, const DspSetup& setup, std::string* error);
    // What waits, removed; false when nothing does.
    static bool Take(const std::string& root, DspSetup* setup);
};

} // namespace velmora::sim
