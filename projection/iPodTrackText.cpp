#include "iPodTrackText.h"

#include <cstring>

void CiPodTrackText::Cut(const char* text, char (&out)[kBytes]) {
    size_t n = text ? strnlen(text, kBytes) : 0;
    if (n == kBytes) {
        n = kBytes - 1;
        // The first byte left out continues a character (10xxxxxx): that character goes whole.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    if (n)
        std::memcpy(out, text, n);
    out[n] = '\0';
}
