// velmora-carplayservice [--root DIR]: the CarPlay library's service program ("\Windows\CarPlayService.exe"
// under a root), which links the library to the simulated phone. Started by the library it joins the
// shell's root and ends when the shell has gone.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/carplay/service/CarplayServiceRelay.h"

int main(int argc, char** argv) {
    std::string root;
    if (const char* fromStarter = std::getenv("VELMORA_ROOT"))
        root = fromStarter;
    if (argc == 3 && std::string(argv[1]) == "--root")
        root = argv[2];
    else if (argc != 1 || root.empty()) {
        std::fputs("usage: velmora-carplayservice [--root DIR]\n", stderr);
        return 2;
    }
    return velmora::sim::CarplayServiceRelay(root).Run();
}
