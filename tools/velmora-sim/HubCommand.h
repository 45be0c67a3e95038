// velmora-sim ROOT hub log [clear]: the controls the USB hub driver "HUB1:" got, one a line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class HubCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);
};
