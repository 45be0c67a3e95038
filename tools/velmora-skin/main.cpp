// velmora-skin: builds, lists and takes apart skin files.
//   velmora-skin pack DIR OUT.skn [--name NAME] [--rgb565]
//   velmora-skin list FILE.skn
//   velmora-skin extract FILE.skn ID OUT.png
#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

#include "SkinTool.h"

namespace {

// Returns 2, the exit code for a command line that cannot be used; a bad texture id in Extract
// gives it too, without this text.
int Usage() {
    std::cerr << "usage: velmora-skin pack DIR OUT.skn [--name NAME] [--rgb565]\n"
                 "       velmora-skin list FILE.skn\n"
                 "       velmora-skin extract FILE.skn ID OUT.png\n";
    return 2;
}

int Pack(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    PackOptions options;
    for (int i = 4; i < argc; ++i) {
        // A --name with nothing after it matches neither option and ends in the usage text;
        // otherwise the next argument is taken as the name, even one that reads --rgb565.
        if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc)
            options.name = argv[++i];
        else if (std::strcmp(argv[i], "--rgb565") == 0)
            options.rgb565 = true;
        else
            return Usage();
    }
    return PackSkin(argv[2], argv[3], options, std::cout, std::cerr);
}

int Extract(int argc, char** argv) {
    if (argc != 5)
        return Usage();
    int id = 0;
    const char* end = argv[3] + std::strlen(argv[3]);
    auto [at, ec] = std::from_chars(argv[3], end, id);
    // The whole text must be one decimal number: 12x stops before the end, and an empty text or a
    // number too large for int sets ec.
    if (ec != std::errc() || at != end) {
        std::cerr << "not a texture id: " << argv[3] << "\n";
        return 2;
    }
    return ExtractTexture(argv[2], id, argv[4], std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
    if (command == "pack")
        return Pack(argc, argv);
    // A wrong argument count for list falls through to the usage text, while Pack and Extract
    // count their own.
    if (command == "list" && argc == 3)
        return ListSkin(argv[2], std::cout, std::cerr);
    if (command == "extract")
        return Extract(argc, argv);
    return Usage();
}
