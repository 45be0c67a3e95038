// Feeds arbitrary bytes to the vCard decoder. Besides memory faults it traps when splitting the same
// bytes into other pieces changes the cards, when the held bytes exceed two lines, or when a card
// carries an id the adapter does not know, an over-long text or a text that is not valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/bt/VCardDecoder.h"
#include "sim/bt/VCardText.h"

namespace {

struct Run {
    std::vector<velmora::sim::VCardEntry> cards;
    size_t broken = 0;
    velmora::sim::VCardDecoder decoder{[this](const velmora::sim::VCardEntry& e) { cards.push_back(e); },
                                       [this](const std::string&) { ++broken; }};

    void Feed(const uint8_t* p, size_t n) {
        decoder.Feed(p, n);
        if (decoder.Held() > 2 * velmora::sim::VCardDecoder::kMaxLine)
            __builtin_trap();
    }
};

bool Plausible(const velmora::sim::VCardEntry& e) {
    if (e.properties.size() > velmora::sim::VCardBuilder::kMaxProperties)
        return false;
    for (const auto& p : e.properties) {
        if (!(p.id <= 4 || (p.id >= 10 && p.id <= 23)) || p.text.empty())
            return false;
        if (p.text.size() > velmora::sim::VCardBuilder::kMaxText ||
            velmora::sim::VCardText::ValidUtf8(p.text) != p.text)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t seed = data[0];
    const uint8_t* bytes = data + 1;
    const size_t n = size - 1;

    Run whole;
    whole.Feed(bytes, n);
    whole.decoder.Finish();

    Run split;
    size_t at = 0;
    for (unsigned step = seed; at < n; step = step * 37 + 11) {
        const size_t piece = 1 + step % 97;
        const size_t take = piece < n - at ? piece : n - at;
        split.Feed(bytes + at, take);
        at += take;
    }
    split.decoder.Finish();

    if (whole.cards != split.cards || whole.broken != split.broken)
        __builtin_trap();
    for (const auto& e : whole.cards)
        if (!Plausible(e))
            __builtin_trap();
    return 0;
}
