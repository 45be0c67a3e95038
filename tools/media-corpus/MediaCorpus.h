// The test-media corpus: files of every format the unit plays, hard tags and damaged headers, made
// here (GStreamer's encoders, our own tags), the same bytes on every run, with a manifest of what each
// should give (CorpusManifest.h).
#pragma once

#include <string>
#include <vector>

#include "CorpusEntry.h"
#include "CorpusPlan.h"

namespace mediacorpus {

class MediaCorpus {
public:
    using Options = CorpusPlan::Options;

    // The entries as they will be written, in order (before any encoder is asked for).
    static std::vector<CorpusEntry> Plan(const Options& options = {});
    // Writes the corpus and its manifest into folder (made when missing) and gives the manifest's
    // entries. A file whose encoder is not installed is not written: its entry says "skipped" and its note
    // which element of which package is missing. failures, when given, gets the paths that could not be
    // written for another reason.
    static std::vector<CorpusEntry> Write(const std::string& folder, const Options& options = {},
                                          std::vector<std::string>* failures = nullptr);
};

} // namespace mediacorpus
