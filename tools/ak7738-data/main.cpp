// ak7738-data TABLE OUT.cpp: writes the AK7738 board data (register image and DSP images) as the
// codec driver's source from the text table. An image row may name a file (relative to the table)
// whose bytes are the image's data; without one the data are a filler of the exact length.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The length counts the whole transfer, including three leading bytes (the command and two zeros),
// so data holds length - 3 bytes.
struct Image {
    unsigned command = 0;
    size_t length = 0;
    std::vector<unsigned char> data;
};

// Decides both which register rows are accepted and which registers are written out. It admits 133
// + 2 + 6 = 141 addresses, and the generated array must have room for that many.
bool InImage(unsigned reg) {
    return reg <= 0x84 || reg == 0x86 || reg == 0x87 || (reg >= 0x90 && reg <= 0x95);
}

// Our filler: a fixed byte sequence per image, so that a transfer can be checked end to end.
std::vector<unsigned char> Filler(unsigned command, size_t n) {
    std::vector<unsigned char> data(n);
    // Unsigned arithmetic wraps, so the sequence depends on the command alone and is the same on
    // each run.
    unsigned state = command * 2654435761u;
    for (auto& b : data) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 16);
    }
    return data;
}

// Returns false so that a caller can report and give up in one statement.
bool Fail(const std::string& text) {
    std::fprintf(stderr, "ak7738-data: %s\n", text.c_str());
    return false;
}

bool ReadTable(const std::filesystem::path& path, std::map<unsigned, unsigned>* regs,
               std::vector<Image>* images) {
    std::ifstream in(path);
    if (!in)
        return Fail("cannot read " + path.string());
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the line in the
    // table.
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream row(line);
        std::string kind;
        if (!(row >> kind) || kind[0] == '#')
            continue;
        unsigned a = 0, b = 0;
        // An unreadable address leaves the stream failed, so the next read fails as well and the
        // row is refused below.
        row >> std::hex >> a;
        if (kind == "register") {
            // A register given twice keeps its last value. Address 86 is accepted, 85 is refused.
            if (!(row >> std::hex >> b) || !InImage(a) || b > 0xFF)
                return Fail("bad register row " + std::to_string(n));
            (*regs)[a] = b;
            continue;
        }
        size_t length = 0;
        std::string file;
        // The stream is still in hexadecimal, so the length needs the switch to decimal. Lengths
        // under 3 must be refused here, because length - 3 would wrap round to a huge number.
        if (kind != "image" || !(row >> std::dec >> length) || length < 3 || a > 0xFF)
            return Fail("bad row " + std::to_string(n));
        Image image{a, length, {}};
        if (row >> file) {
            std::ifstream data(path.parent_path() / file, std::ios::binary);
            image.data.assign(std::istreambuf_iterator<char>(data), {});
            if (image.data.size() != length - 3)
                return Fail("image file " + file + " is not " + std::to_string(length - 3) + " bytes");
        } else {
            image.data = Filler(a, length - 3);
        }
        images->push_back(image);
    }
    if (images->size() != 7)
        return Fail("the table needs seven images");
    return true;
}

void WriteSource(std::FILE* out, const std::map<unsigned, unsigned>& regs, const std::vector<Image>& images) {
    std::fprintf(out, "// Made by tools/ak7738-data from assets/dsp/ak7738-board.txt.\n");
    std::fprintf(out, "#include \"vehicle/Ak7738BoardData.h\"\n\nnamespace {\n");
    for (size_t i = 0; i < images.size(); ++i) {
        // The declared size fits because ReadTable made the data exactly three bytes shorter than
        // the length.
        std::fprintf(out, "const BYTE kImage%zu[%zu] = {0x%02X, 0x00, 0x00,", i, images[i].length,
                     images[i].command);
        // Starts a new line before values 0, 24, 48 and so on.
        for (size_t j = 0; j < images[i].data.size(); ++j)
            std::fprintf(out, "%s%u,", j % 24 ? "" : "\n", images[i].data[j]);
        std::fprintf(out, "\n};\n");
    }
    std::fprintf(out, "} // namespace\n\nconst Ak7738Register g_Ak7738Registers[kAk7738RegisterCount] = {\n");
    // Walks the addresses and not the map, so the rows come out in ascending order and a register
    // without a table row is written as 0.
    for (unsigned reg = 0; reg <= 0x95; ++reg)
        if (InImage(reg)) {
            auto it = regs.find(reg);
            std::fprintf(out, "    {0x%02X, 0x%02X},\n", reg, it == regs.end() ? 0u : it->second);
        }
    std::fprintf(out, "};\n\nconst Ak7738Image g_Ak7738Images[kAk7738ImageCount] = {\n");
    for (size_t i = 0; i < images.size(); ++i)
        std::fprintf(out, "    {kImage%zu, %zu},\n", i, images[i].length);
    std::fprintf(out, "};\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ak7738-data TABLE OUT.cpp\n");
        return 2;
    }
    std::map<unsigned, unsigned> regs;
    std::vector<Image> images;
    if (!ReadTable(argv[1], &regs, &images))
        return 1;
    // Opened only after the table was read in full, so a bad table leaves an existing output file
    // as it was.
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        Fail(std::string("cannot write ") + argv[2]);
        return 1;
    }
    WriteSource(out, regs, images);
    // Closing flushes the buffered text, so a write that fails only now still gives exit code 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
