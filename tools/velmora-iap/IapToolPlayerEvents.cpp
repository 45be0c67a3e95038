/*
 * Turns the player's reports into text and posts them to the tool's window, decoding the packed
 * artwork and lyrics records on the way.
 */
#include "IapToolPlayerEvents.h"

#include <cstring>

namespace {

// Reads a little-endian number of up to 4 bytes, so fields may lie at odd offsets: 80 02 gives
// 0x0280 = 640.
uint32_t Le(const BYTE* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

} // namespace

// PostMessage returns before the line is handled, so the text travels as a heap copy.
void IapToolPlayerEvents::PostLine(HWND window, int key, const std::string& line) {
    PostMessage(window, kLineMessage, static_cast<WPARAM>(key),
                reinterpret_cast<LPARAM>(new std::string(line)));
}

void IapToolPlayerEvents::Post(int subCode, const std::string& value) {
    PostLine(m_window, subCode, std::to_string(subCode) + " " + value);
}

void IapToolPlayerEvents::onNotifyArtwork(const void* record) {
    const auto* r = static_cast<const BYTE*>(record);
    const uint32_t width = Le(r + 1, 2), height = Le(r + 3, 2), rowSize = Le(r + 13, 4);
    // Widened to 64 bits so that row size times height can't overflow.
    Post(6, "artwork " + std::to_string(width) + "x" + std::to_string(height) + " format " +
                std::to_string(r[0]) + " " + std::to_string(uint64_t{rowSize} * height) + " bytes");
}

// A 4-byte count comes first, then the text, which must end in a zero.
void IapToolPlayerEvents::onNotifyTrackLyric(const void* record) {
    const auto* r = static_cast<const BYTE*>(record);
    PostLine(m_window, kLyrics,
             "lyrics " + std::to_string(Le(r, 4)) + " " + reinterpret_cast<const char*>(r + 4));
}
