// velmora-sim ROOT device arrive|remove NAME: a port device ("DSK2:", "LNG1:") coming or going, sent to
// the shell's top-level window as WM_DEVICECHANGE, as the unit's device manager announces it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class DeviceCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 sent, 1 refused or failed, 2 usage or no shell.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& err);
};
