// The corpus's manifest, "manifest.tsv" in the corpus folder: a line "# media-corpus 1", a line of
// column names after "# ", then one line an entry, columns split by tabs in the order of the names
// line (readers find columns by name). Lists are comma-separated; colours are RRGGBB in hex; a tab, a
// line break or a backslash inside a text is written \t, \n, \\.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CorpusEntry.h"

namespace mediacorpus {

class CorpusManifest {
public:
    static constexpr char kFileName[] = "manifest.tsv";

    static std::string Text(const std::vector<CorpusEntry>& entries);
    // Nothing when the text is not a manifest.
    static std::optional<std::vector<CorpusEntry>> Parse(const std::string& text);

    static bool Write(const std::string& folder, const std::vector<CorpusEntry>& entries);
    static std::optional<std::vector<CorpusEntry>> Read(const std::string& folder);
};

} // namespace mediacorpus
