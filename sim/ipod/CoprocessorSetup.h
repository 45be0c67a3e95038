// What velmora-sim asks of the simulated coprocessor, also before the shell runs: "key value" lines in
// the root's platform folder, the whole fault set, applied by the coprocessor whenever the file changes.
#pragma once

#include <string>

#include "sim/ipod/CoprocessorDriver.h"

namespace velmora::sim {

class CoprocessorSetup {
public:
    // "zero N", "never-ready 0|1", "other-bytes 0|1", "fail N", "foreign 0|1"; the faults after the
    // lines that parse. False (with the reason) for any other line.
    static bool Parse(const std::string& text, CoprocessorFaults* faults, std::string* error);
    static std::string Format(const CoprocessorFaults& faults);
    static std::string Path(const std::string& root);
    // Replaces what waits.
    static bool Put(const std::string& root, const CoprocessorFaults& faults, std::string* error);
    // The text of the file; empty when there is none.
    static std::string Text(const std::string& root);
    // The faults the file sets; false (faults unchanged) when there is none or it does not parse.
    static bool Read(const std::string& root, CoprocessorFaults* faults);
};

} // namespace velmora::sim
