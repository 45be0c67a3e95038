// A track text from the iPod (UTF-8) as the controller keeps it: at most 255 bytes, cut before a
// character that would not fit whole, so that the kept bytes and the text shown are the same text.
#pragma once

#include <cstddef>

class CiPodTrackText {
public:
    static constexpr size_t kBytes = 256;

    // Copies text into out (terminated), cut as above; a null text gives "".
    static void Cut(const char* text, char (&out)[kBytes]);
};
