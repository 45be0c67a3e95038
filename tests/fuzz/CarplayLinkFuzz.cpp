// The CarPlay link's decoder over any bytes, cut in two at the first byte's place, and the word readers
// over each message it gives.
#include <cstddef>
#include <cstdint>

#include "sim/carplay/link/CarplayLinkCodec.h"

using velmora::sim::CarplayLinkCodec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t cut = data[0] % size;
    const char* bytes = reinterpret_cast<const char*>(data);
    velmora::sim::CarplayLinkDecoder decoder;
    auto messages = decoder.Feed(bytes, cut);
    auto rest = decoder.Feed(bytes + cut, size - cut);
    messages.insert(messages.end(), rest.begin(), rest.end());
    for (const auto& m : messages) {
        const std::string line = CarplayLinkCodec::Encode(m);
        if (line.empty() || *CarplayLinkCodec::Decode(line.substr(0, line.size() - 1)) != m)
            __builtin_trap();
        CarplayLinkCodec::Ints(m.words, m.words.size());
        for (const auto& w : m.words)
            CarplayLinkCodec::Unhex(w);
    }
    return 0;
}
