// velmora-sim ROOT COMMAND...: one command to the simulator's control socket, or, for
// "touch ...", pointer lines to the shell's input socket. Exit codes: 0 ok, 1 "error" reply,
// 2 usage or nobody listening.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmora::sim {

class SimCli {
public:
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

private:
    static int Usage(std::ostream& err);
    // The lines "touch ACTION X Y" becomes; false when the words are not that.
    static bool PointerLines(const std::vector<std::string>& words, std::vector<std::string>* lines);
    static int Send(const std::string& socket, const std::string& nobody,
                    const std::vector<std::string>& lines, std::ostream& out, std::ostream& err);
};

} // namespace velmora::sim
