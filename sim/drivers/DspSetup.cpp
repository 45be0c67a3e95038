/*
 * Carries settings for the simulated DSP port through a small text file under the root. Add folds
 * a new request into whatever still waits and renames the result into place; Take renames the file
 * away, parses it and deletes it. A field at -1 is left out of the text, so it reads back as
 * unchanged.
 */
#include "sim/drivers/DspSetup.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "velmora/PrivateFolder.h"

namespace velmora::sim {

DspSetup DspSetup::Parse(const std::string& text) {
    DspSetup setup;
    std::istringstream in(text);
    std::string key;
    long value = 0;
    // An unknown key or a number out of range is skipped; a second word that is no number ends the
    // loop.
    while (in >> key >> value) {
        if (key == "id" && value >= 0 && value <= 0xFF)
            setup.id = static_cast<int>(value);
        else if (key == "fail" && value >= 0 && value <= 1000000)
            setup.failures = static_cast<int>(value);
    }
    return setup;
}

std::string DspSetup::Format() const {
    std::string text;
    if (id >= 0)
        text += "id " + std::to_string(id) + "\n";
    if (failures >= 0)
        text += "fail " + std::to_string(failures) + "\n";
    return text;
}

void DspSetup::Merge(const DspSetup& later) {
    if (later.id >= 0)
        id = later.id;
    if (later.failures >= 0)
        failures = later.failures;
}

// Beside the simulator's folder, which each start of the simulator clears.
std::string DspSetup::Path(const std::string& root) {
    return root + "/" + PrivateFolder::kName + "/dsp-setup";
}

bool DspSetup::Add(const std::string& root, const DspSetup& setup, std::string* error) {
    if (PrivateFolder::Ensure(root).empty()) {
        *error = "cannot make the platform's folder under " + root;
        return false;
    }
    DspSetup waiting;
    // Taking removes the waiting file, so its values must be merged here: a waiting "id 56" and a
    // new "fail 4" are written back as two lines.
    Take(root, &waiting);
    waiting.Merge(setup);
    const std::string path = Path(root);
    const std::string part = path + ".new";
    {
        std::ofstream out(part, std::ios::trunc);
        out << waiting.Format();
        if (!out) {
            *error = "cannot write " + part;
            return false;
        }
    }
    // Whole or not at all, for a port that takes it at this moment.
    if (!PrivateFolder::Restrict(part) || std::rename(part.c_str(), path.c_str()) != 0) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool DspSetup::Take(const std::string& root, DspSetup* setup) {
    const std::string path = Path(root);
    const std::string taken = path + ".taken";
    // Renaming before reading claims the file: a request added meanwhile lands under the original
    // name and is not deleted with this one.
    if (std::rename(path.c_str(), taken.c_str()) != 0)
        return false;
    std::ifstream in(taken);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(taken.c_str());
    *setup = Parse(text.str());
    return true;
}

} // namespace velmora::sim
