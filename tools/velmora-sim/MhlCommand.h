// velmora-sim ROOT mhl connect|disconnect: what the MHL driver tells a running shell, as the data of
// "EVT_MHL_NOTIFICATION" (1 in the high word, the connection status 10 or 5 in the low) and the
// event set.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class MhlCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& err);
};
