// update-corpus DIR: writes the update corpus (packages/, bitmaps/, checksums/NAME/) and expected.txt,
// one line per file with the outcome the unit must reach.
// update-corpus --seeds FUZZ_CORPUS: writes the seeds of update_package_fuzz and dib_image_fuzz.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "UpdateCases.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteCorpus(const fs::path& top) {
    std::ofstream expected(top / "expected.txt", std::ios::trunc);
    for (const PackageCase& c : PackageCases()) {
        Write(top / "packages" / (c.name + ".bin"), c.bytes);
        expected << "packages/" << c.name << ".bin error=" << c.error << " installs=" << c.installs << "\n";
    }
    for (const BitmapCase& c : BitmapCases()) {
        Write(top / "bitmaps" / (c.name + ".bmp"), c.bytes);
        expected << "bitmaps/" << c.name << ".bmp refusal=" << (c.refusal.empty() ? "none" : c.refusal)
                 << " logo=" << c.logo << "\n";
    }
    for (const ChecksumCase& c : ChecksumCases()) {
        Write(top / "checksums" / c.name / "MCU.bin", c.image);
        if (!c.missing)
            Write(top / "checksums" / c.name / "Checksum_MCU.txt",
                  Bytes(c.checksumFile.begin(), c.checksumFile.end()));
        expected << "checksums/" << c.name << " passes=" << c.passes << "\n";
    }
}

// A few of each kind: the fuzzer mutates from there.
void WriteSeeds(const fs::path& top) {
    for (const char* target : {"update_package_fuzz", "dib_image_fuzz"})
        fs::remove_all(top / target);
    for (const PackageCase& c : PackageCases())
        if (c.name.rfind("cut-at-", 0) != 0 || c.name == "cut-at-20")
            Write(top / "update_package_fuzz" / c.name, c.bytes);
    // Small pictures: the fuzzer mutates headers, not screens of pixels.
    for (const BitmapCase& c : BitmapCases(6, 4))
        Write(top / "dib_image_fuzz" / c.name, c.bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--seeds") {
        WriteSeeds(argv[2]);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR | --seeds FUZZ_CORPUS\n", argv[0]);
        return 2;
    }
    WriteCorpus(argv[1]);
    return 0;
}
