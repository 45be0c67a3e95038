// case-fold-table CASEFOLDING.txt UNICODEDATA.txt OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <string>

#include "CaseFoldSource.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "case-fold-table: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, later failures with 1, so a build script can tell them apart.
    if (argc != 4) {
        std::fprintf(stderr, "usage: case-fold-table CASEFOLDING.txt UNICODEDATA.txt OUTPUT.cpp\n");
        return 2;
    }
    std::ifstream folding(argv[1]), data(argv[2]);
    if (!folding || !data)
        return Fail(std::string("cannot read ") + (folding ? argv[2] : argv[1]));
    std::string first;
    // This takes the version line off the stream, so SimpleFolding starts reading at the second
    // line.
    std::getline(folding, first);
    int version = CaseFoldSource::Version(first);
    if (version == 0)
        return Fail(std::string(argv[1]) + " does not start with its CaseFolding version line");
    // The two arguments may be evaluated in either order, which is harmless because each reads its
    // own stream.
    auto table =
        CaseFoldSource::Table(CaseFoldSource::SimpleFolding(folding), CaseFoldSource::SimpleUppercase(data));
    if (table.empty())
        return Fail("no case mappings found");
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << CaseFoldSource::Source(table, version);
    // Closing flushes the buffer, so a full disk shows in the stream's state before it is tested.
    out.close();
    return out ? 0 : Fail(std::string("cannot write ") + argv[3]);
}
