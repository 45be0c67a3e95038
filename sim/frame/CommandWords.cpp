/*
 * Splits a line into words and writes words so that splitting gives them back unchanged. Split
 * walks the line with one index, which QuotedWord moves past the closing quote. Quote and
 * QuotedWord must agree on the escapes: one added to Quote alone would make Split refuse its
 * output.
 */
#include "sim/frame/CommandWords.h"

namespace velmora::sim {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

bool NeedsQuotes(const std::string& word) {
    // An empty word needs quotes too, or it would vanish among the blanks of the line.
    return word.empty() || word[0] == '"' || word.find_first_of(" \t\"\\\r\n") != std::string::npos;
}

// The quoted word that starts at line[at] (the opening quote); false with the reason.
bool QuotedWord(const std::string& line, size_t* at, std::string* word, std::string* error) {
    for (size_t i = *at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // A closing quote must end the word, so "a"b is refused instead of being read as two
            // words.
            if (i + 1 < line.size() && !IsSpace(line[i + 1])) {
                *error = "text after a closing quote";
                return false;
            }
            *at = i + 1;
            return true;
        }
        if (c != '\\') {
            *word += c;
            continue;
        }
        // A backslash at the very end escapes nothing; the loop ends and the word counts as
        // unclosed.
        if (++i == line.size())
            break;
        switch (line[i]) {
        case '"':
        case '\\':
            *word += line[i];
            break;
        case 'n':
            *word += '\n';
            break;
        case 'r':
            *word += '\r';
            break;
        case 't':
            *word += '\t';
            break;
        default:
            *error = std::string("unknown escape \\") + line[i];
            return false;
        }
    }
    *error = "a quote is not closed";
    return false;
}

} // namespace

// On failure *words still holds the words before the bad one, so callers must check the result
// before using them.
bool CommandWords::Split(const std::string& line, std::vector<std::string>* words, std::string* error) {
    words->clear();
    size_t at = 0;
    for (;;) {
        while (at < line.size() && IsSpace(line[at]))
            ++at;
        if (at == line.size())
            return true;
        std::string word;
        if (line[at] == '"') {
            if (!QuotedWord(line, &at, &word, error))
                return false;
        } else {
            // Quotes count only at a word's start: a"b c" gives the two words a"b and c".
            const size_t end = line.find_first_of(" \t", at);
            word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
        }
        words->push_back(std::move(word));
    }
}

std::string CommandWords::Quote(const std::string& word) {
    if (!NeedsQuotes(word))
        return word;
    // The word a\b becomes "a\\b", and a line break becomes the two characters \n, so the result
    // stays on one line.
    std::string out = "\"";
    for (char c : word) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::string CommandWords::Join(const std::vector<std::string>& words) {
    std::string line;
    for (size_t i = 0; i < words.size(); ++i)
        line += (i ? " " : "") + Quote(words[i]);
    return line;
}

} // namespace velmora::sim
