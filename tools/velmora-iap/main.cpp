// velmora-iap ROOT [--no-sim]: the iPod stack's client alone against the simulated iPod and coprocessor.
// Each input line is a client call or "wait SUBCODE [MS]"; each listener event is printed as its
// sub-code and value; results and refusals go to stderr. The simulator is started as the shell starts
// it (unless one already runs under the root), and the test credentials are installed under the root
// when they are missing.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "base/RegistryKey.h"
#include "IapToolLines.h"
#include "IapToolSession.h"
#include "sim/drivers/DeviceDrivers.h"
#include "sim/frame/SimulatorProcess.h"
#include "sim/ipod/CoprocessorDriver.h"
#include "sim/ipod/IpodUsbAudio.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"

namespace fs = std::filesystem;

namespace {

void InstallCredentials(const std::string& root) {
    std::error_code ec;
    const fs::path target = velmora::sim::CoprocessorDriver::RootCredentials(root);
    const fs::path built = fs::read_symlink("/proc/self/exe", ec).parent_path() / "iap-credentials";
    if (fs::exists(target / "accessory.der", ec) || !fs::exists(built, ec))
        return;
    fs::create_directories(target, ec);
    fs::permissions(target, fs::perms::owner_all, ec);
    for (const auto& entry : fs::directory_iterator(built, ec))
        fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing,
                      ec);
}

// The iPod's USB audio is the simulator's wave input, as prepare-root sets it for the shell.
void SetUsbAudioInput() {
    CRegistryKey key;
    const WCHAR* name = u"WaveInDevID";
    if (key.Create(HKEY_LOCAL_MACHINE, u"Drivers\\USB\\ClientDrivers\\Audio_Class") &&
        key.GetDWORD(name, 0xFFFFFFFF) == 0xFFFFFFFF)
        key.SetDWORD(name, velmora::sim::IpodUsbAudio::kDevice);
}

} // namespace

int main(int argc, char** argv) {
    bool withSim = true;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--no-sim")
            withSim = false;
        else
            argc = 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmora-iap ROOT [--no-sim]\n");
        return 2;
    }
    const std::string root = argv[1];
    fs::create_directories(root);
    velmora::Config().root = root;
    velmora::Config().startSimulator = withSim;
    velmora::Config().headless = true;
    InstallCredentials(root);
    SetUsbAudioInput();
    velmora::sim::RegisterDeviceDrivers();
    velmora::sim::SimulatorProcess sim;
    if (withSim) {
        std::string error;
        if (!sim.Start(root, &error))
            std::fprintf(stderr, "velmora-iap: %s (going on with what runs)\n", error.c_str());
    }
    int failures = 0;
    {
        IapToolSession session(std::cout);
        // Lines are read on a thread of their own, so that events print as they come, also while the
        // next line is still to be given.
        IapToolLines lines;
        for (std::string line; lines.Next(&line, [&] { session.Pump(); });) {
            std::string message;
            if (!session.Run(line, &message)) {
                std::fprintf(stderr, "velmora-iap: %s\n", message.c_str());
                ++failures;
            } else if (!message.empty()) {
                std::fprintf(stderr, "velmora-iap: %s\n", message.c_str());
            }
        }
    }
    std::fflush(stdout);
    sim.Stop();
    velmora::FlushDebugOutput(10000);
    std::_Exit(failures ? 1 : 0); // the stack's threads live as long as the process
}
