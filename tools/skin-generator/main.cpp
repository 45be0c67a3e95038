// skin-generator: draws the default skin's pictures from their list, one ID.png each, or a smart
// bar's skin file from its list.
//   skin-generator LIST OUTDIR
//   skin-generator --bar LIST OUT.skn
#include <filesystem>
#include <fstream>
#include <iostream>

#include "BarSkin.h"
#include "Manifest.h"
#include "Shapes.h"

int main(int argc, char** argv) {
    bool bar = argc == 4 && std::string(argv[1]) == "--bar";
    if (bar) {
        ++argv;
        --argc;
    }
    if (argc != 3) {
        std::cerr << "usage: skin-generator LIST OUTDIR | skin-generator --bar LIST OUT.skn\n";
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::cerr << argv[1] << ": cannot be opened\n";
        return 1;
    }
    std::vector<PictureLine> lines;
    std::string why;
    if (!ReadManifest(list, &lines, &why)) {
        std::cerr << argv[1] << ": " << why << "\n";
        return 1;
    }
    if (bar) {
        if (!WriteBarSkin(lines, std::filesystem::path(argv[2]).stem().string(), argv[2], &why)) {
            std::cerr << argv[1] << ": " << why << "\n";
            return 1;
        }
        return 0;
    }
    std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const PictureLine& line : lines) {
        Canvas canvas(line.width, line.height);
        if (!DrawShape(&canvas, line.shape, line.colours, &why)) {
            std::cerr << argv[1] << ": picture " << line.id << ": " << why << "\n";
            return 1;
        }
        if (!canvas.Image().Write((out / (std::to_string(line.id) + ".png")).string(), &why)) {
            std::cerr << why << "\n";
            return 1;
        }
    }
    return 0;
}
