// velmora-sim ROOT storage insert|remove usb|usb2|sd|gps [DIR] | device arrive|remove NAME: the storage
// and other devices the system announces to a running shell, as the unit's device manager does.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class DeviceCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 done, 1 failed, 2 usage.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& err);

private:
    static int Storage(const std::string& root, const std::vector<std::string>& words, std::ostream& err);
    static int Announce(bool arrival, const std::string& name, std::ostream& err);
};
