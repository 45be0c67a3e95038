/*
 * Builds each name by plain concatenation and touches no file; all but the shell's socket lie
 * under Dir, so root "/data" with port "COM7" gives "/data/.velmora/sim/COM7".
 */
#include "sim/frame/SimPaths.h"

namespace velmora::sim {

std::string SimPaths::Dir(const std::string& root) {
    return root + "/.velmora/sim";
}

std::string SimPaths::ControlSocket(const std::string& root) {
    return Dir(root) + "/control.sock";
}

std::string SimPaths::ShellSocket(const std::string& root) {
    return root + "/.velmora/shell.sock";
}

std::string SimPaths::ReadyFile(const std::string& root) {
    return Dir(root) + "/ready";
}

std::string SimPaths::PortFile(const std::string& root, const std::string& port) {
    return Dir(root) + "/" + port;
}

std::string SimPaths::McuLog(const std::string& root) {
    return Dir(root) + "/mcu-rx.log";
}

std::string SimPaths::PhoneSocket(const std::string& root) {
    return Dir(root) + "/phones.sock";
}

} // namespace velmora::sim
