// vcard-generator DIR [CARDS]: writes DIR/phonebook.vcf (5000 cards unless told) and DIR/calllog-1.vcf
// (missed), -2 (received), -3 (dialled), the same bytes on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/bt/VCardCorpus.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vcard-generator DIR [CARDS]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int cards = argc == 3 ? std::atoi(argv[2]) : 5000;
    std::filesystem::create_directories(dir);
    velmora::sim::VCardCorpus corpus;
    std::ofstream(dir + "/phonebook.vcf", std::ios::binary) << corpus.Phonebook(cards);
    for (int list = 1; list <= 3; ++list)
        std::ofstream(dir + "/calllog-" + std::to_string(list) + ".vcf", std::ios::binary)
            << corpus.CallHistory(list, 100);
    return 0;
}
