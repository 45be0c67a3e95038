#include "CarplayCommand.h"

#include "CarplayTestCommand.h"

#include <filesystem>
#include <fstream>

#include "velmora/PrivateFolder.h"

namespace {

int Usage(std::ostream& err) {
    err << "usage: velmora-sim ROOT carplay records [clear] | cpd-mac none|test | version TEXT|default\n";
    return 2;
}

// Replaces (or, empty, removes) one of the root's CarPlay files.
bool Put(const std::string& path, const std::string& text) {
    std::error_code error;
    if (text.empty())
        return std::filesystem::remove(path, error) || !error;
    std::ofstream(path) << text << "\n";
    return velmora::PrivateFolder::Restrict(path);
}

} // namespace

bool CarplayCommand::Handles(const std::vector<std::string>& words) {
    if (CarplayTestCommand::Handles(words)) // the factory menu's tester, test mode and session
        return true;
    return words.size() >= 2 && words[0] == "carplay" &&
           (words[1] == "records" || words[1] == "cpd-mac" || words[1] == "version");
}

int CarplayCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                        std::ostream& err) {
    const std::string folder = velmora::PrivateFolder::Ensure(root);
    if (folder.empty()) {
        err << "velmora-sim: no data root at " << root << "\n";
        return 1;
    }
    if (CarplayTestCommand::Handles(words))
        return CarplayTestCommand::Run(folder, words, err);
    if (words[1] == "records" && words.size() <= 3) {
        const std::string log = folder + "/carplay-calls.log";
        if (words.size() == 3)
            return words[2] == "clear" && Put(log, "") ? 0 : Usage(err);
        std::ifstream in(log);
        out << in.rdbuf();
        return 0;
    }
    if (words[1] == "cpd-mac" && words.size() == 3 && (words[2] == "none" || words[2] == "test"))
        return Put(folder + "/cpd-mac", words[2] == "none" ? "none" : "") ? 0 : 1;
    if (words[1] == "version" && words.size() == 3)
        return Put(folder + "/carplay-version", words[2] == "default" ? "" : words[2]) ? 0 : 1;
    return Usage(err);
}
