// picture-corpus OUTDIR [--big] [--link]: writes the test pictures under OUTDIR.
#include <cstdio>
#include <string>

#include "PictureCorpus.h"

// Exits 2 for wrong usage, 1 when the pictures could not be written, else 0. The folder must come
// first, as options are read from the second argument on; an unknown one ends the run before
// anything is written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture-corpus OUTDIR [--big] [--link]\n");
        return 2;
    }
    bool big = false, link = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--big")
            big = true;
        else if (option == "--link")
            link = true;
        else {
            std::fprintf(stderr, "picture-corpus: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::string why;
    if (!PictureCorpus::Write(argv[1], big, link, &why)) {
        std::fprintf(stderr, "picture-corpus: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
