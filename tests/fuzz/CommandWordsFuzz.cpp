// Feeds arbitrary bytes to the line protocols' word splitter, as a line and as words. Besides memory
// faults it traps when the words of a line, joined again, split into other words, or when words cut
// from the input at each zero byte do not come back whole from their joined line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/frame/CommandWords.h"

using velmora::sim::CommandWords;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words, again;
    std::string error;
    if (CommandWords::Split(text, &words, &error) &&
        (!CommandWords::Split(CommandWords::Join(words), &again, &error) || again != words))
        __builtin_trap();

    std::vector<std::string> pieces;
    for (size_t at = 0;;) {
        const size_t zero = text.find('\0', at);
        pieces.push_back(text.substr(at, zero == std::string::npos ? std::string::npos : zero - at));
        if (zero == std::string::npos)
            break;
        at = zero + 1;
    }
    if (!CommandWords::Split(CommandWords::Join(pieces), &again, &error) || again != pieces)
        __builtin_trap();
    return 0;
}
