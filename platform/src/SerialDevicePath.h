// Where "COMn:" lives on this host: $VELMORA_SERIAL_COMn, else the pty the simulator wrote into
// <root>/.velmora/sim/COMn.
#pragma once

#include <string>

#include "wintypes.h"

namespace velmora {

class SerialDevicePath {
public:
    // The device path, or "" with *error = ERROR_FILE_NOT_FOUND when the port is mapped nowhere.
    static std::string Resolve(int index, DWORD* error);
    static std::string EnvironmentName(int index);
    static std::string SimulatorFile(int index);
};

} // namespace velmora
