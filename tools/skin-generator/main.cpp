// skin-generator: draws the default skin's pictures from their list, one ID.png each, or a smart
// bar's skin file from its list; icons come from the icon font (its TTF and the scss that names its
// glyphs).
//   skin-generator [--font TTF SCSS] LIST OUTDIR
//   skin-generator [--font TTF SCSS] --bar LIST OUT.skn
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "BarSkin.h"
#include "IconShapes.h"
#include "Manifest.h"

namespace {

int Usage() {
    std::cerr
        << "usage: skin-generator [--font TTF SCSS] LIST OUTDIR | skin-generator [--font TTF SCSS] --bar "
           "LIST OUT.skn\n";
    return 2;
}

int WritePictures(const std::vector<PictureLine>& lines, const IconFont* font, const std::string& list,
                  const std::filesystem::path& out) {
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    std::string why;
    for (const PictureLine& line : lines) {
        Canvas canvas(line.width, line.height);
        if (!DrawPicture(&canvas, line, font, &why)) {
            std::cerr << list << ": picture " << line.id << ": " << why << "\n";
            return 1;
        }
        if (!canvas.Image().Write((out / (std::to_string(line.id) + ".png")).string(), &why)) {
            std::cerr << why << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::unique_ptr<IconFont> font;
    std::string why;
    if (args.size() >= 3 && args[0] == "--font") {
        font = std::make_unique<IconFont>();
        if (!font->Open(args[1], args[2], &why)) {
            std::cerr << why << "\n";
            return 1;
        }
        args.erase(args.begin(), args.begin() + 3);
    }
    const bool bar = !args.empty() && args[0] == "--bar";
    if (bar)
        args.erase(args.begin());
    if (args.size() != 2)
        return Usage();
    std::ifstream list(args[0]);
    if (!list) {
        std::cerr << args[0] << ": cannot be opened\n";
        return 1;
    }
    std::vector<PictureLine> lines;
    if (!ReadManifest(list, &lines, &why)) {
        std::cerr << args[0] << ": " << why << "\n";
        return 1;
    }
    if (!bar)
        return WritePictures(lines, font.get(), args[0], args[1]);
    if (!WriteBarSkin(lines, font.get(), std::filesystem::path(args[1]).stem().string(), args[1], &why)) {
        std::cerr << args[0] << ": " << why << "\n";
        return 1;
    }
    return 0;
}
