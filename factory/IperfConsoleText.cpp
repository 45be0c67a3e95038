/*
 * Searches feed by feed and cuts before the last one; a text with fewer returns whole.
 */
#include "IperfConsoleText.h"

std::u16string CIperfConsoleText::FirstLines(const std::u16string& output, int lines) {
    size_t at = 0;
    for (int found = 0; found < lines; ++found) {
        at = output.find(u'\n', at + 1);
        if (at == std::u16string::npos)
            return output;
    }
    return output.substr(0, at);
}
