// Where the simulated car and the shell meet under a data root.
#pragma once

#include <string>

namespace velmora::sim {

class SimPaths {
public:
    static std::string Dir(const std::string& root);           // <root>/.velmora/sim
    static std::string ControlSocket(const std::string& root); // the simulator's commands
    static std::string ShellSocket(const std::string& root);   // the shell's pointer input
    static std::string ReadyFile(const std::string& root);
    // One line, the device the shell opens for "COMn:" (read by the platform's serial ports).
    static std::string PortFile(const std::string& root, const std::string& port);
    static std::string McuLog(const std::string& root);
    // The simulated phones, for the simulated Bluetooth host stack.
    static std::string PhoneSocket(const std::string& root);
};

} // namespace velmora::sim
