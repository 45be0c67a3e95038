// velmora-sim ROOT COMMAND...: drives the simulated car of a running shell.
#include <iostream>
#include <string>
#include <vector>

#include "DeviceCommand.h"
#include "sim/frame/SimCli.h"
#include "SpeechCommand.h"
#include "WindowCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && WindowCommand::Handles({args.begin() + 1, args.end()}))
        return WindowCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (args.size() >= 2 && DeviceCommand::Handles({args.begin() + 1, args.end()}))
        return DeviceCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cerr);
    if (args.size() >= 2 && SpeechCommand::Handles({args.begin() + 1, args.end()}))
        return SpeechCommand::Run(args[0], {args.begin() + 1, args.end()}, std::cerr);
    return velmora::sim::SimCli::Run(args, std::cout, std::cerr);
}
