// velmora-sim ROOT COMMAND...: one command to the simulator's control socket; for "touch ...", the
// touch driver's records for the shell and the pointer lines the window system would make of them;
// for "pointer ...", pointer lines alone (as the mouse gives). Exit codes: 0 ok, 1 "error" reply,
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
    // The lines "touch|pointer ACTION X Y" becomes; false, with the usage said, when the words are
    // not that.
    static bool PointerLines(const std::vector<std::string>& words, std::vector<std::string>* lines,
                             std::ostream& err);
    static int Pointer(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                       std::ostream& err);
    static int Touch(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                     std::ostream& err);
    // "touch swipe X1 Y1 X2 Y2 [MS]": a finger from one point to the other in MS (200 by default).
    static int Swipe(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                     std::ostream& err);
    // "led [log [clear]]": the LED driver's state from the shared memory the shell's driver publishes.
    static int Led(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);
    // "cpchip ...": the simulated coprocessor's faults, left in the root.
    static int Coprocessor(const std::string& root, const std::vector<std::string>& words, std::ostream& err);
    static int SteerWheelBeforeStart(const std::string& root, const std::vector<std::string>& words,
                                     std::ostream& err);
    static int Send(const std::string& socket, const std::string& nobody,
                    const std::vector<std::string>& lines, std::ostream& out, std::ostream& err);
};

} // namespace velmora::sim
