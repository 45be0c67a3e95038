#include "sim/frame/SimCli.h"

#include <cstdlib>

#include "sim/frame/LineClient.h"
#include "sim/frame/SimPaths.h"

namespace velmora::sim {
namespace {

bool IsInteger(const std::string& s) {
    if (s.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    return *end == 0 && v > -100000 && v < 100000;
}

} // namespace

int SimCli::Usage(std::ostream& err) {
    err << "usage: velmora-sim ROOT COMMAND...\n"
           "  status                     what the simulator is doing\n"
           "  mcu send HEX...            bytes from the MCU to the shell\n"
           "  mcu received               the bytes the shell sent the MCU, one burst a line\n"
           "  mcu clear                  forget them\n"
           "  mcu frames [clear]         the frames the shell sent, decoded\n"
           "  mcu answer on|off          whether the MCU answers the handshake\n"
           "  mcu set ITEM VALUE         set a state item (0..255, decimal or 0x..)\n"
           "  mcu get ITEM               read a state item\n"
           "  mcu state                  send the full state package\n"
           "  mcu item ITEM [VALUE]      send one item (setting it first)\n"
           "  mcu key CODE [down|up]     send a key press, or only its down or up\n"
           "  mcu can HEX...             send a CAN-box message\n"
           "  quit                       stop the simulator\n"
           "  touch down|move|up|tap X Y a pointer event for the shell\n";
    return 2;
}

bool SimCli::PointerLines(const std::vector<std::string>& words, std::vector<std::string>* lines) {
    if (words.size() != 4 || !IsInteger(words[2]) || !IsInteger(words[3]))
        return false;
    const std::string& action = words[1];
    std::string at = " " + words[2] + " " + words[3];
    if (action == "tap") {
        *lines = {"pointer down" + at, "pointer up" + at};
        return true;
    }
    if (action != "down" && action != "move" && action != "up")
        return false;
    *lines = {"pointer " + action + at};
    return true;
}

int SimCli::Send(const std::string& socket, const std::string& nobody, const std::vector<std::string>& lines,
                 std::ostream& out, std::ostream& err) {
    LineClient client;
    std::string error;
    switch (client.Connect(socket, &error)) {
    case LineClient::Connected::Yes:
        break;
    case LineClient::Connected::NobodyListens:
        err << "velmora-sim: " << nobody << "\n";
        return 2;
    case LineClient::Connected::Failed:
        err << "velmora-sim: " << error << "\n";
        return 2;
    }
    for (const std::string& line : lines) {
        std::vector<std::string> reply;
        bool ok = client.Exchange(line, &reply, &error);
        for (const std::string& l : reply)
            out << l << "\n";
        if (!ok) {
            err << "velmora-sim: " << error << "\n";
            return 1;
        }
    }
    out.flush();
    return 0;
}

int SimCli::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2 || args[0].empty() || args[0].rfind("-", 0) == 0)
        return Usage(err);
    const std::string& root = args[0];
    std::vector<std::string> words(args.begin() + 1, args.end());
    if (words[0] == "touch") {
        std::vector<std::string> lines;
        if (!PointerLines(words, &lines)) {
            err << "velmora-sim: usage: touch down|move|up|tap X Y\n";
            return 2;
        }
        return Send(SimPaths::ShellSocket(root), "no shell running under " + root, lines, out, err);
    }
    std::string line;
    for (const std::string& w : words)
        line += (line.empty() ? "" : " ") + w;
    if (line.find_first_not_of(" \t") == std::string::npos)
        return Usage(err);
    if (line.find('\n') != std::string::npos) {
        err << "velmora-sim: a command is one line\n";
        return 2;
    }
    return Send(SimPaths::ControlSocket(root), "no simulator running under " + root, {line}, out, err);
}

} // namespace velmora::sim
