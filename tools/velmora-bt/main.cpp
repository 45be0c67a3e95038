// velmora-bt ROOT [--no-sim] [--no-stack]: the Bluetooth adapter alone on the simulated host stack.
// Each input line is a BT_ call, "wait ID [MS]" or "sleep MS"; each event is printed with its id,
// value, length and payload; results and refusals go to stderr. The simulator is started as the shell
// starts it (unless one already runs under the root), and the stack is installed under the root when it
// is missing (not with --no-stack, which leaves the root as it is).
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "BtCallLine.h"
#include "sim/frame/SimulatorProcess.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"

namespace fs = std::filesystem;

namespace {

void InstallStack(const std::string& root) {
    std::error_code ec;
    const fs::path target = fs::path(root) / "ResidentFlash" / "BT" / "wrenbt_sdk.so";
    const fs::path built = fs::read_symlink("/proc/self/exe", ec).parent_path() / "lib" / "wrenbt_sdk.so";
    if (fs::exists(target, ec) || !fs::exists(built, ec))
        return;
    fs::create_directories(target.parent_path(), ec);
    fs::copy_file(built, target, ec);
}

} // namespace

int main(int argc, char** argv) {
    bool withSim = true, withStack = true;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--no-sim")
            withSim = false;
        else if (option == "--no-stack")
            withStack = false;
        else
            argc = 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmora-bt ROOT [--no-sim] [--no-stack]\n");
        return 2;
    }
    const std::string root = argv[1];
    fs::create_directories(root);
    velmora::Config().root = root;
    velmora::Config().startSimulator = withSim;
    if (withStack)
        InstallStack(root);
    velmora::sim::SimulatorProcess sim;
    if (withSim) {
        std::string error;
        if (!sim.Start(root, &error))
            std::fprintf(stderr, "velmora-bt: %s (going on with what runs)\n", error.c_str());
    }
    int failures = 0;
    for (std::string line; std::getline(std::cin, line);) {
        std::string message;
        if (!BtCallLine::Run(line, &message)) {
            std::fprintf(stderr, "velmora-bt: %s\n", message.c_str());
            ++failures;
        } else if (!message.empty()) {
            std::fprintf(stderr, "velmora-bt: %s\n", message.c_str());
        }
    }
    std::fflush(stdout);
    sim.Stop();
    velmora::FlushDebugOutput(10000);
    std::_Exit(failures ? 1 : 0); // the adapter's threads and the stack live as long as the process
}
