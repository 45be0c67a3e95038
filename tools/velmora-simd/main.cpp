// velmora-simd --root ROOT [--parent-fd FD]: the simulated car, until "quit", SIGTERM or, with
// --parent-fd, the end of the shell that holds the pipe's other end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/frame/SimDaemon.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: velmora-simd --root ROOT [--parent-fd FD]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string root;
    int parentFd = -1;
    // Options may come in either order, and a repeated one overrides the earlier value. The i + 1
    // < argc test sends an option without its value to the usage text.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
            root = argv[++i];
        } else if (std::strcmp(argv[i], "--parent-fd") == 0 && i + 1 < argc) {
            const char* text = argv[++i];
            char* end = nullptr;
            long fd = std::strtol(text, &end, 10);
            // Refuses text with no digits, trailing characters such as "3x", and values out of
            // range before the cast to int. 0 is a valid descriptor, which is why -1 stands for
            // none.
            if (end == text || *end || fd < 0 || fd > 65535)
                return Usage();
            parentFd = static_cast<int>(fd);
        } else {
            return Usage();
        }
    }
    if (root.empty())
        return Usage();
    velmora::sim::SimDaemon daemon(root);
    std::string error;
    if (!daemon.Start(&error)) {
        std::fprintf(stderr, "velmora-simd: %s\n", error.c_str());
        return 1;
    }
    // Watching begins only once Start has succeeded, and before Run takes over until the end.
    if (parentFd >= 0)
        daemon.WatchParent(parentFd);
    std::fprintf(stderr, "velmora-simd: ready under %s, %s at %s\n", root.c_str(),
                 daemon.Mcu().Name().c_str(), daemon.Mcu().SlavePath().c_str());
    return daemon.Run();
}
