// media-corpus OUTDIR [--big] [--link]: writes the test-media corpus and OUTDIR/manifest.tsv; --big adds
// 2,000 files in one folder and 60 nested folders, --link a folder link to its own folder. Exits 1
// when a file could not be written for another reason than a missing encoder.
#include <cstdio>
#include <cstring>
#include <string>

#include "MediaCorpus.h"

int main(int argc, char** argv) {
    mediacorpus::MediaCorpus::Options options;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--big") == 0)
            options.big = true;
        else if (std::strcmp(argv[i], "--link") == 0)
            options.link = true;
        else if (folder.empty() && argv[i][0] != '-')
            folder = argv[i];
        else
            folder.clear(), i = argc;
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: media-corpus OUTDIR [--big] [--link]\n");
        return 2;
    }
    std::vector<std::string> failures;
    int skipped = 0, written = 0;
    for (const auto& e : mediacorpus::MediaCorpus::Write(folder, options, &failures))
        (e.engine == "skipped" ? skipped : written)++;
    for (const std::string& path : failures)
        std::fprintf(stderr, "media-corpus: %s could not be written\n", path.c_str());
    std::printf("media-corpus: %d entries written, %d skipped (see %s/manifest.tsv)\n", written, skipped,
                folder.c_str());
    return failures.empty() ? 0 : 1;
}
