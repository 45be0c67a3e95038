// The case folding table of names, generated at build time by tools/case-fold-table.
#pragma once

#include <cstddef>

namespace velmora {

struct CaseFoldPair {
    char32_t from, to;
};

// Code points whose folded form is another, ascending by from.
extern const CaseFoldPair kCaseFoldPairs[];
extern const size_t kCaseFoldPairCount;
// The Unicode version of the table, as 150000 for 15.0.0.
extern const int kCaseFoldVersion;

} // namespace velmora
