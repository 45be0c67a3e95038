// velmora-sim ROOT window ...: window messages to a running shell (or any program of the root) from
// the command line, as the unit's other programs would send them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class WindowCommand {
public:
    // True for the words this command takes ("window ...").
    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 done, 1 refused or failed, 2 usage or no such window.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);

private:
    static int Usage(std::ostream& err);
    static int Message(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
    static int CopyData(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
};
