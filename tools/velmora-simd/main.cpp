// velmora-simd --root ROOT: the simulated car, until "quit" or SIGTERM.
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/frame/SimDaemon.h"

int main(int argc, char** argv) {
    std::string root;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
            root = argv[++i];
        } else {
            std::fprintf(stderr, "usage: velmora-simd --root ROOT\n");
            return 2;
        }
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: velmora-simd --root ROOT\n");
        return 2;
    }
    velmora::sim::SimDaemon daemon(root);
    std::string error;
    if (!daemon.Start(&error)) {
        std::fprintf(stderr, "velmora-simd: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "velmora-simd: ready under %s, %s at %s\n", root.c_str(),
                 daemon.Mcu().Name().c_str(), daemon.Mcu().SlavePath().c_str());
    return daemon.Run();
}
