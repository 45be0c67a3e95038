// The corpus's files in order, each with what it should give and how it is made.
#pragma once

#include <functional>
#include <vector>

#include "CorpusEntry.h"
#include "CorpusMaker.h"

namespace mediacorpus {

struct CorpusRecipe {
    CorpusEntry entry;
    std::function<bool(CorpusMaker&, const CorpusEntry&)> make;
};

class CorpusPlan {
public:
    struct Options {
        bool big = false;  // 2,000 files in one folder, 60 nested folders
        bool link = false; // a folder link to its own folder
    };

    static std::vector<CorpusRecipe> Recipes(const Options& options);
};

} // namespace mediacorpus
