/*
 * Prints or empties the USB hub driver's log file. Both paths first make sure the root's private
 * folder exists.
 */
#include "HubCommand.h"

#include <fstream>

#include "sim/drivers/HubDriver.h"
#include "velmora/PrivateFolder.h"

bool HubCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && words[0] == "hub";
}

int HubCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                    std::ostream& err) {
    if (words.size() < 2 || words.size() > 3 || words[1] != "log" ||
        (words.size() == 3 && words[2] != "clear")) {
        err << "usage: velmora-sim ROOT hub log [clear]\n";
        return 2;
    }
    if (velmora::PrivateFolder::Ensure(root).empty()) {
        err << "velmora-sim: no data root at " << root << "\n";
        return 1;
    }
    const std::string log = velmora::sim::HubDriver::LogPath(root);
    if (words.size() == 3) {
        // Clearing leaves an empty file in place, which is then restricted again.
        std::ofstream(log, std::ios::trunc).flush();
        return velmora::PrivateFolder::Restrict(log) ? 0 : 1;
    }
    std::ifstream in(log);
    // Inserting an empty buffer would set the fail bit on out, so an empty or absent log is
    // skipped and still exits with 0.
    if (in.peek() != std::ifstream::traits_type::eof())
        out << in.rdbuf();
    return 0;
}
