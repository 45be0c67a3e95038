// A program the shell started (the navigation simulator, the phone-link clients): it joins the data root
// and the screen the shell passes on in its environment, and finds and messages the shell's windows.
#pragma once

namespace velmora::sim {

class StartedProgram {
public:
    static void JoinStarter();
};

} // namespace velmora::sim
