// Writes the seed corpus of every fuzz target: fuzz-corpus tests/fuzz/corpus
#include <cstdio>
#include <exception>

#include "Seeds.h"

// Takes the folder to fill as its one argument and passes a single SeedSet through the groups in
// turn. An exception from a group skips the later ones and the count, and gives exit code 1; wrong
// usage gives 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        SeedSet seeds(argv[1]);
        AddImageSeeds(seeds);
        AddProtocolSeeds(seeds);
        AddSystemSeeds(seeds);
        AddRadioSeeds(seeds);
        AddTimeZoneSeeds(seeds);
        AddDriverSeeds(seeds);
        AddRdsSeeds(seeds);
        AddIapSeeds(seeds);
        AddiPodScreenSeeds(seeds);
        std::printf("%d seeds written\n", seeds.Written());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
