/*
 * Hands settings from one process to another through a text file with one setting a line. Add
 * appends to it, and Take moves the file aside, reads it in order and deletes it, so a setting is
 * handed over once.
 */
#include "sim/mcu/SteerWheelSetup.h"

#include <cstdio>
#include <fstream>

#include "velmora/PrivateFolder.h"

namespace velmora::sim {

std::string SteerWheelSetup::Path(const std::string& root) {
    return root + "/" + PrivateFolder::kName + "/stw-setup";
}

bool SteerWheelSetup::Add(const std::string& root, const std::string& setting, std::string* error) {
    if (PrivateFolder::Ensure(root).empty()) {
        *error = "cannot make the platform's folder under " + root;
        return false;
    }
    std::ofstream out(Path(root), std::ios::app);
    out << setting << "\n";
    if (!out) {
        *error = "cannot write " + Path(root);
        return false;
    }
    return true;
}

std::vector<std::string> SteerWheelSetup::Take(const std::string& root) {
    const std::string path = Path(root);
    const std::string taken = path + ".taken";
    std::vector<std::string> settings;
    // Renaming first means that an Add which opens the path later starts a new file and is not
    // lost in the removal below. It fails when nothing waits, which gives an empty list.
    if (std::rename(path.c_str(), taken.c_str()) != 0)
        return settings;
    std::ifstream in(taken);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            settings.push_back(line);
    std::remove(taken.c_str());
    return settings;
}

} // namespace velmora::sim
