/*
 * Queries and drives the phone link clients Vantrell, WebLink and EasyConnected. Run answers
 * driver and adb itself through PhoneLinkDriver, and passes everything else to ToClient, which
 * checks the command, sends it as one text line over the client's socket and prints the reply.
 * Words that fit no form end in Usage, from Run or from ToClient.
 */
#include "PhoneLinkCommand.h"

#include "sim/drivers/PhoneLinkDriver.h"
#include "sim/frame/LineClient.h"
#include "sim/phonelink/PhoneLinkClient.h"
#include "velmora/PlatformConfig.h"

using velmora::sim::PhoneLinkDriver;

namespace {

// The client program's name, which names its socket.
std::string ProgramOf(const std::string& word) {
    return word == "vantrell" ? "Vantrell" : word == "weblink" ? "WebLink" : "EasyConnected";
}

} // namespace

bool PhoneLinkCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && (words[0] == "vantrell" || words[0] == "weblink" || words[0] == "easyconnected");
}

int PhoneLinkCommand::Usage(std::ostream& err) {
    err << "usage: velmora-sim ROOT vantrell status|driver|hand|send MESSAGE|copydata SIZE\n"
           "       velmora-sim ROOT vantrell request TYPE VALUE [V12 V16 V20 V24 [B28 B29]]\n"
           "       velmora-sim ROOT weblink status|report init|connect|window true|false\n"
           "       velmora-sim ROOT weblink bad full|text|number|param|cmd\n"
           "       velmora-sim ROOT easyconnected status|driver|adb 0|1\n"
           "       velmora-sim ROOT easyconnected notify plugin|plugout|start|exit|interactive|\n"
           "                                   interactive-exit|min|focus N|quit|type N [VALUE]\n";
    return 2;
}

int PhoneLinkCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                          std::ostream& err) {
    // Set before Driver runs, as neither Driver nor ReadShared is handed a root.
    velmora::Config().root = root;
    if (words.size() < 2)
        return Usage(err);
    const std::string& what = words[1];
    // "weblink driver" is not taken here. It goes on to ToClient, whose list for weblink lacks it,
    // and so prints the usage. An adb value other than 0 or 1 ends the same way.
    if (what == "driver" && words.size() == 2 && words[0] != "weblink")
        return Driver(words[0], out);
    if (what == "adb" && words[0] == "easyconnected" && words.size() == 3 &&
        (words[2] == "0" || words[2] == "1")) {
        std::string error;
        if (!PhoneLinkDriver::SetAdbStatus(root, words[2] == "1", &error)) {
            err << "velmora-sim: " << error << "\n";
            return 1;
        }
        return 0;
    }
    return ToClient(root, words, out, err);
}

// The drivers' opens and controls in order: "VTN1:" for the Vantrell client, "ECD1:" and "ADB1:"
// (once activated) for EasyConnected.
int PhoneLinkCommand::Driver(const std::string& client, std::ostream& out) {
    std::vector<PhoneLinkDriver::Kind> kinds;
    if (client == "vantrell")
        kinds = {PhoneLinkDriver::Kind::Vantrell};
    else
        kinds = {PhoneLinkDriver::Kind::EasyConnected, PhoneLinkDriver::Kind::Adb};
    for (PhoneLinkDriver::Kind kind : kinds) {
        velmora::SharedPublication::Contents contents;
        std::string error;
        // A driver with nothing to read is no failure: it gets its own line, the next one is still
        // tried, and the exit code stays 0.
        if (!PhoneLinkDriver::ReadShared(kind, &contents, &error)) {
            out << PhoneLinkDriver::NameOf(kind) << ": nothing yet\n";
            continue;
        }
        for (const std::string& line : contents.log)
            out << PhoneLinkDriver::NameOf(kind) << ": " << line << "\n";
    }
    return 0;
}

int PhoneLinkCommand::ToClient(const std::string& root, const std::vector<std::string>& words,
                               std::ostream& out, std::ostream& err) {
    // One list per client, in the order of the index below: vantrell, weblink, easyconnected. Just
    // the command word is checked against it. Its arguments go to the client as typed.
    static const std::vector<std::string> kCommands[] = {
        {"status", "hand", "send", "request", "copydata"}, {"status", "report", "bad"}, {"status", "notify"}};
    const size_t client = words[0] == "vantrell" ? 0 : words[0] == "weblink" ? 1 : 2;
    bool known = false;
    for (const std::string& c : kCommands[client])
        known = known || c == words[1];
    if (!known)
        return Usage(err);
    const std::string program = ProgramOf(words[0]);
    velmora::sim::LineClient link;
    std::string error;
    // No connection counts as no client running and exits with 2, while a failed exchange on an
    // open connection exits with 1.
    if (link.Connect(velmora::sim::PhoneLinkClient::SocketPath(root, program), &error) !=
        velmora::sim::LineClient::Connected::Yes) {
        err << "velmora-sim: no " << program << " client running under " << root << "\n";
        return 2;
    }
    std::string line;
    // Starts at 1 because the socket already selects the client: "vantrell request 3 1" is sent as
    // "request 3 1". Words are joined by single blanks, so a MESSAGE of several words arrives in
    // one line.
    for (size_t i = 1; i < words.size(); ++i)
        line += (i > 1 ? " " : "") + words[i];
    std::vector<std::string> reply;
    if (!link.Exchange(line, &reply, &error)) {
        err << "velmora-sim: " << error << "\n";
        return 1;
    }
    for (const std::string& l : reply)
        out << l << "\n";
    out.flush();
    return 0;
}
