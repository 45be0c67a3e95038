// velmora-sim ROOT upd status | upd fail CODE | upd delay MS | oem: the simulated update driver's images and
// the OEM sector, read from the root's files (the driver works inside the shell, the sector outlives it).
#pragma once

#include <ostream>
#include <string>
#include <vector>

class UpdateCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 done, 2 usage.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);

private:
    static void PrintSector(const std::string& root, std::ostream& out);
};
