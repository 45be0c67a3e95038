// velmora-sim ROOT event wait NAME [MS]: waits for the named event a running shell sets (a minute
// unless told) and prints its event data, as a consumer outside the shell would read it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class EventCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 set, 1 not set in time, 2 usage.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);
};
