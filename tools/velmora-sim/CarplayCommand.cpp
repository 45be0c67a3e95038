/*
 * Routes the "carplay" commands to whoever can carry them out. Phone verbs go to the simulator's
 * command line, status goes to NaviCommand, and the factory menu's commands go to
 * CarplayTestCommand. The rest is done here by reading, writing or removing files in the root's
 * private folder. The first two are settled before that folder is asked for, so they do not depend
 * on it.
 */
#include "CarplayCommand.h"

#include "CarplayTestCommand.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "NaviCommand.h"
#include "sim/frame/SimCli.h"
#include "velmora/PrivateFolder.h"

namespace {

// Returns the usage exit code, so callers can return the call itself.
int Usage(std::ostream& err) {
    err << "usage: velmora-sim ROOT carplay records [clear] | cpd-mac none|test | version TEXT|default | "
           "status\n";
    return 2;
}

// Replaces (or, empty, removes) one of the root's CarPlay files.
bool Put(const std::string& path, const std::string& text) {
    std::error_code error;
    // remove gives false for a file that was not there, but sets no error then, so removing twice
    // still counts as success.
    if (text.empty())
        return std::filesystem::remove(path, error) || !error;
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // Restrict is applied.
    std::ofstream(path) << text << "\n";
    return velmora::PrivateFolder::Restrict(path);
}

// What the simulated phone in velmora-simd does.
const std::set<std::string> kPhoneVerbs = {
    "plug",    "unplug", "control",    "iap2",         "streams", "mode",         "siri", "call",
    "duck",    "unduck", "native-ui",  "disable-bt",   "vehicle", "audio-format", "time", "call-status",
    "set-mac", "uuid",   "iperf-line", "iperf-result", "auth",    "phone"};

} // namespace

bool CarplayCommand::Handles(const std::vector<std::string>& words) {
    if (CarplayTestCommand::Handles(words)) // the factory menu's tester, test mode and session
        return true;
    return words.size() >= 2 && words[0] == "carplay" &&
           (words[1] == "records" || words[1] == "cpd-mac" || words[1] == "version" || words[1] == "status" ||
            kPhoneVerbs.count(words[1]));
}

// Needs words accepted by Handles, as words[1] is read without a size check.
int CarplayCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                        std::ostream& err) {
    if (kPhoneVerbs.count(words[1])) {
        // The simulator's command line wants the root first: "carplay plug" becomes ROOT,
        // "carplay", "plug".
        std::vector<std::string> command = {root};
        command.insert(command.end(), words.begin(), words.end());
        return velmora::sim::SimCli::Run(command, out, err);
    }
    // The client program publishes its window as the navigation simulator does.
    if (words[1] == "status")
        return words.size() == 2 ? NaviCommand::Run(root, {"navi", "status", "CarPlayClient"}, out, err)
                                 : Usage(err);
    const std::string folder = velmora::PrivateFolder::Ensure(root);
    if (folder.empty()) {
        err << "velmora-sim: no data root at " << root << "\n";
        return 1;
    }
    // The test commands get the private folder, not the root, since their settings are written
    // there.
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
    // "none" is stored as text, while "test" removes the file. "version default" below works the
    // same way: no file stands for the default.
    if (words[1] == "cpd-mac" && words.size() == 3 && (words[2] == "none" || words[2] == "test"))
        return Put(folder + "/cpd-mac", words[2] == "none" ? "none" : "") ? 0 : 1;
    if (words[1] == "version" && words.size() == 3)
        return Put(folder + "/carplay-version", words[2] == "default" ? "" : words[2]) ? 0 : 1;
    return Usage(err);
}
