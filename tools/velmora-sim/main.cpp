// velmora-sim ROOT COMMAND...: drives the simulated car of a running shell.
#include <iostream>
#include <string>
#include <vector>

#include "AudioCommand.h"
#include "CarCommand.h"
#include "CarplayCommand.h"
#include "DeviceCommand.h"
#include "HubCommand.h"
#include "MhlCommand.h"
#include "NaviCommand.h"
#include "PhoneLinkCommand.h"
#include "ShellCommand.h"
#include "sim/frame/CommandTable.h"
#include "sim/frame/SimCli.h"
#include "SpeechCommand.h"
#include "UpdateCommand.h"
#include "WindowCommand.h"

// Offers the words after ROOT to each command in turn, and the first whose Handles says yes runs
// and supplies the exit code. The order therefore decides who gets a word that two commands
// accept.
int main(int argc, char** argv) {
    // The program name is left out, so args[0] is ROOT and args[1] the command word.
    std::vector<std::string> args(argv + 1, argv + argc);
    // The size test must stay first: with no arguments, args.begin() + 1 would lie past the end.
    // With two or more, the copied list holds at least one word, which the Run methods rely on
    // when they read words[0].
    if (args.size() >= 2 && WindowCommand::Handles({args.begin() + 1, args.end()}))
        return WindowCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (args.size() >= 2 && DeviceCommand::Handles({args.begin() + 1, args.end()}))
        return DeviceCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cerr);
    if (args.size() >= 2 && SpeechCommand::Handles({args.begin() + 1, args.end()}))
        return SpeechCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cerr);
    if (args.size() >= 2 && AudioCommand::Handles({args.begin() + 1, args.end()}))
        return AudioCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (args.size() >= 2 && CarCommand::Handles({args.begin() + 1, args.end()})) {
        // Lets CarCommand run a simulator command from a text line. The line is split into words
        // and the root put in front, which gives SimCli the same shape of list as the last call in
        // main. It captures args by reference, so it must not be kept after main returns.
        auto simLine = [&](const std::string& line) {
            std::vector<std::string> command = {args[0]};
            for (const std::string& word : velmora::sim::CommandTable::Words(line))
                command.push_back(word);
            return velmora::sim::SimCli::Run(command, std::cout, std::cerr);
        };
        return CarCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr, simLine);
    }
    // Asked before ShellCommand, which also accepts "carplay", so this command has first claim on
    // those lines; one it declines can still reach the shell.
    if (args.size() >= 2 && CarplayCommand::Handles({args.begin() + 1, args.end()}))
        return CarplayCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (args.size() >= 2 && ShellCommand::Handles({args.begin() + 1, args.end()}))
        return ShellCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (args.size() >= 2 && MhlCommand::Handles({args.begin() + 1, args.end()}))
        return MhlCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cerr);
    if (args.size() >= 2 && NaviCommand::Handles({args.begin() + 1, args.end()}))
        return NaviCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (args.size() >= 2 && HubCommand::Handles({args.begin() + 1, args.end()}))
        return HubCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (args.size() >= 2 && UpdateCommand::Handles({args.begin() + 1, args.end()}))
        return UpdateCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (args.size() >= 2 && PhoneLinkCommand::Handles({args.begin() + 1, args.end()}))
        return PhoneLinkCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    // Takes what no command claimed, and also calls with fewer than two arguments, so it may
    // receive an empty list.
    return velmora::sim::SimCli::Run(args, std::cout, std::cerr);
}
