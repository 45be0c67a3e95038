/*
 * Walks the line once, collecting characters into a word that an unquoted blank or the end of the
 * line closes.
 */
#include "CommandLineWords.h"

#include "winstring.h"

namespace velmora {

std::vector<std::string> CommandLineWords(const std::u16string& line) {
    std::vector<std::string> words;
    std::u16string word;
    bool inWord = false, quoted = false;
    for (char16_t c : line) {
        if (c == u'"') {
            quoted = !quoted;
            // A quote alone opens a word, so an empty pair of quotes yields an empty word.
            inWord = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (inWord)
                words.push_back(Utf16ToUtf8(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(Utf16ToUtf8(word));
    return words;
}

} // namespace velmora
