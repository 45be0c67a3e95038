/*
 * Turns the recipes of CorpusPlan into entries: Plan only takes the entries out, while Write also
 * runs the recipes' make step and records in the entry how it went. A recipe leaves its entry
 * whether or not its file was made, so the manifest, written last, lists them all.
 */
#include "MediaCorpus.h"

#include <filesystem>

#include "CorpusManifest.h"
#include "GstWriter.h"

namespace mediacorpus {

std::vector<CorpusEntry> MediaCorpus::Plan(const Options& options) {
    std::vector<CorpusEntry> entries;
    for (CorpusRecipe& recipe : CorpusPlan::Recipes(options))
        entries.push_back(std::move(recipe.entry));
    return entries;
}

std::vector<CorpusEntry> MediaCorpus::Write(const std::string& folder, const Options& options,
                                            std::vector<std::string>* failures) {
    std::filesystem::create_directories(folder);
    CorpusMaker maker(folder);
    std::vector<CorpusEntry> entries;
    for (CorpusRecipe& recipe : CorpusPlan::Recipes(options)) {
        CorpusEntry& e = recipe.entry;
        std::vector<std::string> missing = GstWriter::Missing(e.needs);
        for (const std::string& element : missing)
            e.note += "; missing " + element + " (" + GstWriter::PackageOf(element) + ")";
        // With an element missing, make is not called and the path stays out of failures, so main
        // can still exit 0.
        if (!missing.empty()) {
            e.engine = "skipped";
        } else if (!recipe.make(maker, e)) {
            e.engine = "skipped";
            e.note += "; could not be written";
            if (failures)
                failures->push_back(e.path);
        }
        entries.push_back(std::move(e));
    }
    CorpusManifest::Write(folder, entries);
    return entries;
}

} // namespace mediacorpus
