// ipod-library FILE: writes the library the simulated iPod holds by default (every category, names in
// several scripts, one over 255 bytes, a video hierarchy, a picture per album, the rates 32000, 44100
// and 48000 in turn), to be edited and given back with `velmora-sim ROOT ipod library FILE`.
#include <cstdio>
#include <fstream>

#include "sim/ipod/IpodLibrary.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ipod-library FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << velmora::sim::IpodLibrary::Default().Format();
    out.close();
    if (!out) {
        std::fprintf(stderr, "ipod-library: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
