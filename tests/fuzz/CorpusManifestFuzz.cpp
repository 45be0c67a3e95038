// Feeds arbitrary text as a test-media manifest. Besides memory faults it traps when what was read,
// written again, does not read back as the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CorpusManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using mediacorpus::CorpusManifest;
    auto entries = CorpusManifest::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!entries)
        return 0;
    std::string text = CorpusManifest::Text(*entries);
    auto again = CorpusManifest::Parse(text);
    if (!again || CorpusManifest::Text(*again) != text)
        __builtin_trap();
    return 0;
}
