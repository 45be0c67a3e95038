/*
 * Lays three texts into a zero-filled block of fixed size, so whatever a short text leaves
 * unwritten stays zero.
 */
#include "Id3v1Trailer.h"

#include <algorithm>

namespace mediacorpus {

std::vector<uint8_t> Id3v1Trailer::Bytes(const std::string& title, const std::string& artist,
                                         const std::string& album) {
    std::vector<uint8_t> tag(kSize, 0);
    tag[0] = 'T', tag[1] = 'A', tag[2] = 'G';
    // The offsets follow from the three-byte mark and the 30-byte fields: 3, 33, 63.
    const std::pair<const std::string*, size_t> fields[] = {{&title, 3}, {&artist, 33}, {&album, 63}};
    for (const auto& [text, at] : fields)
        std::copy_n(text->begin(), std::min<size_t>(text->size(), 30), tag.begin() + static_cast<long>(at));
    tag[kSize - 1] = 255;
    return tag;
}

} // namespace mediacorpus
