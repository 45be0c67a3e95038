// velmora-sim ROOT COMMAND...: drives the simulated car of a running shell.
#include <iostream>
#include <string>
#include <vector>

#include "sim/frame/SimCli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return velmora::sim::SimCli::Run(args, std::cout, std::cerr);
}
